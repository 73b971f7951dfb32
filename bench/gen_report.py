#!/usr/bin/env python3
"""Writes a large CP866 report for timing narrowtab.

The report has the shape of a real one: three centred title lines, an
8-column box-drawn table with a two-line header, body lines, a total line
("ИТОГО") and the bottom border, then two signature lines. Cells are padded
with spaces, so the table has filler columns to remove. The same seed and
line count always give the same bytes.

    gen_report.py OUT --lines N [--seed S] [--separators]

With --separators a separator line follows every body line: a table of as
many bands as rows.
"""

import argparse
import random
import sys

# Inner widths of the eight columns; with the nine dividers a table line is
# 105 bytes, 107 with CR LF.
WIDTHS = (8, 8, 18, 10, 16, 16, 16, 4)
TABLE_WIDTH = sum(WIDTHS) + len(WIDTHS) + 1

HEADER = (
    ("N", "Счет", "Наименование", "Дата", "Приход", "Расход", "Остаток", "Код"),
    ("п/п", "", "клиента", "операции", "руб.", "руб.", "руб.", "вал."),
)
TITLE = (
    'АО "Северный банк"',
    "Оборотная ведомость по счетам клиентов",
    "за 2026 год",
)
SIGNATURES = (
    "Главный бухгалтер          ____________          Иванова И.И.",
    "Исполнитель               ____________          Петров П.П.",
)
NAMES = (
    "Касса", "Расчетный счет", "Депозиты", "Прочие активы", "ООО Ромашка",
    "ИП Сидоров А.В.", "ЗАО Вектор", "Кредиты", "Резервы", "ОАО Север",
    "Валютный счет", "Транзитный счет", "ПАО Восток", "Займы", "Векселя",
)
CURRENCIES = (b"810", b"840", b"978", b"156")

# Box bytes of CP866.
V, H = b"\xb3", b"\xc4"


def cp866(text):
    return text.encode("cp866")


def border(left, mid, right):
    return left + mid.join(H * w for w in WIDTHS) + right


def row(cells):
    return V + V.join(cells) + V


def centred(text, width):
    return cp866(text.center(width)).rstrip(b" ")


def left(text, w):
    cell = cp866((" " + text).ljust(w))
    assert len(cell) == w, text
    return cell


def right(text, w):
    cell = cp866((text + "  ").rjust(w))
    assert len(cell) == w, text
    return cell


# One body line as a single format, the cells in the widths of WIDTHS:
# number, account, name, date, debit, credit, balance, currency.
BODY_FORMAT = (
    V + b" %-7d" + V + b" %05d  " + V + b"%s" + V + b" %02d.%02d.26 " + V
    + b"%11d.%02d  " + V + b"%11d.%02d  " + V + b"%11d.%02d  " + V + b" %s" + V
)


def body_line(n, rng, names, totals):
    r = rng.random
    debit = int(r() * 10_000_000)
    credit = int(r() * 10_000_000)
    totals[0] += debit
    totals[1] += credit
    balance = abs(debit - credit)
    return BODY_FORMAT % (
        n, int(r() * 100_000), names[int(r() * len(names))],
        1 + int(r() * 28), 1 + int(r() * 12),
        debit // 100, debit % 100, credit // 100, credit % 100, balance // 100, balance % 100,
        CURRENCIES[int(r() * len(CURRENCIES))],
    )


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("out")
    ap.add_argument("--lines", type=int, required=True, help="body lines of the table")
    ap.add_argument("--seed", type=int, default=866)
    ap.add_argument("--separators", action="store_true", help="a separator line after every body line")
    args = ap.parse_args()

    rng = random.Random(args.seed)
    names = [left(name, WIDTHS[2]) for name in NAMES]
    totals = [0, 0]
    crlf = b"\r\n"
    with open(args.out, "wb") as f:
        f.write(crlf.join(centred(t, TABLE_WIDTH) for t in TITLE) + crlf + crlf)
        f.write(border(b"\xda", b"\xc2", b"\xbf") + crlf)
        for header in HEADER:
            f.write(row(cp866(t.center(w)) for t, w in zip(header, WIDTHS)) + crlf)
        f.write(border(b"\xc3", b"\xc5", b"\xb4") + crlf)
        chunk = []
        separator = border(b"\xc3", b"\xc5", b"\xb4")
        for n in range(1, args.lines + 1):
            chunk.append(body_line(n, rng, names, totals))
            if args.separators:
                chunk.append(separator)
            if len(chunk) == 4096:
                f.write(crlf.join(chunk) + crlf)
                chunk.clear()
        if chunk:
            f.write(crlf.join(chunk) + crlf)
        assert len(chunk) == 0 or len(chunk[-1]) == TABLE_WIDTH
        if not args.separators:
            f.write(border(b"\xc3", b"\xc5", b"\xb4") + crlf)
        f.write(row((
            cp866("ИТОГО".ljust(WIDTHS[0])),
            b" " * WIDTHS[1],
            b" " * WIDTHS[2],
            b" " * WIDTHS[3],
            right("%d.%02d" % divmod(totals[0], 100), WIDTHS[4]),
            right("%d.%02d" % divmod(totals[1], 100), WIDTHS[5]),
            right("%d.%02d" % divmod(abs(totals[0] - totals[1]), 100), WIDTHS[6]),
            b" " * WIDTHS[7],
        )) + crlf)
        f.write(border(b"\xc0", b"\xc1", b"\xd9") + crlf + crlf)
        f.write(crlf.join(cp866(s) for s in SIGNATURES) + crlf)
    return 0


if __name__ == "__main__":
    sys.exit(main())
