#!/usr/bin/env python3
"""Writes a large CP866 report for timing narrowtab.

The report has the shape of a real one: three centred title lines, an
8-column box-drawn table with a two-line header, body lines, a total line
("ИТОГО") and the bottom border, then two signature lines. Cells are padded
with spaces, so the table has filler columns to remove. The same seed and
line count always give the same bytes.

    gen_report.py OUT --lines N [--seed S] [--separators] [--tables ROWS] [--wide] [--varied] [--utf8]

With --separators a separator line follows every body line: a table of as
many bands as rows. With --tables ROWS the body is cut into many small
tables of ROWS lines, a centred section title between them. With --wide
two tables' columns stand side by side in one, 209 columns wide, under a
spanning heading of two halves. With --varied the amounts spread over many
magnitudes and each client's name is a few words of its own, as in a real
ledger, so that few rows repeat another's layout. With --utf8 the report is
written in UTF-8 with LF line ends, the same text.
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
# The words of the clients' names of --varied.
WORDS = (
    "ООО", "ЗАО", "ИП", "ПАО", "Ромашка", "Вектор", "Север", "Восток", "Сидоров", "Иванова",
    "А.В.", "Транзит", "Займы", "Касса", "Депозит", "Лизинг", "Торг", "Строй", "Агро", "Сервис",
)

# Box bytes of CP866.
V, H = b"\xb3", b"\xc4"


def cp866(text):
    return text.encode("cp866")


def border(left, mid, right, widths=WIDTHS):
    return left + mid.join(H * w for w in widths) + right


def row(cells):
    return V + V.join(cells) + V


def wide_heading(widths):
    """The top border, the spanning heading of two halves and the border
    under it, whose joints are down arms but the middle one, a cross."""
    half = len(widths) // 2
    inner = sum(widths[:half]) + half - 1
    top = b"\xda" + H * inner + b"\xc2" + H * inner + b"\xbf"
    span = V + cp866("Первое полугодие".center(inner)) + V + cp866("Второе полугодие".center(inner)) + V
    joints = [b"\xc2"] * (len(widths) - 1)
    joints[half - 1] = b"\xc5"
    under = b"\xc3" + b"".join(H * w + j for w, j in zip(widths, joints + [b""])) + b"\xb4"
    return [top, span, under]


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


def varied_name(rng):
    """A name of one to three words, as long as the column holds."""
    words = [WORDS[int(rng.random() * len(WORDS))] for _ in range(1 + int(rng.random() * 3))]
    while len(" ".join(words)) > WIDTHS[2] - 2:
        words.pop()
    return left(" ".join(words), WIDTHS[2])


def body_line(n, rng, names, totals, varied=False):
    r = rng.random
    if varied:
        # Kopecks from one to ten thousand million, as many of each magnitude.
        debit = int(10 ** (r() * 10))
        credit = int(10 ** (r() * 10))
        names = [varied_name(rng)]
    else:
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
    ap.add_argument("--tables", type=int, default=0, help="body lines of each of many small tables")
    ap.add_argument("--wide", action="store_true", help="two tables' columns side by side, 209 columns")
    ap.add_argument("--varied", action="store_true", help="amounts of many magnitudes, names of their own")
    ap.add_argument("--utf8", action="store_true", help="UTF-8 with LF line ends")
    args = ap.parse_args()
    widths = WIDTHS * 2 if args.wide else WIDTHS
    table_width = sum(widths) + len(widths) + 1

    rng = random.Random(args.seed)
    names = [left(name, WIDTHS[2]) for name in NAMES]
    totals = [0, 0]
    crlf = b"\r\n"
    out = open(args.out, "wb")

    def write(data):
        if args.utf8:
            data = data.decode("cp866").encode("utf-8").replace(crlf, b"\n")
        out.write(data)

    def line(n):
        first = body_line(n, rng, names, totals, args.varied)
        return first + body_line(n, rng, names, totals, args.varied)[1:] if args.wide else first

    def opening():
        lines = wide_heading(widths) if args.wide else [border(b"\xda", b"\xc2", b"\xbf", widths)]
        for header in HEADER:
            lines.append(row(cp866(t.center(w)) for t, w in zip(header * (2 if args.wide else 1), widths)))
        lines.append(border(b"\xc3", b"\xc5", b"\xb4", widths))
        return crlf.join(lines) + crlf

    separator = border(b"\xc3", b"\xc5", b"\xb4", widths)
    write(crlf.join(centred(t, table_width) for t in TITLE) + crlf + crlf)
    write(opening())
    chunk = []
    for n in range(1, args.lines + 1):
        chunk.append(line(n))
        if args.separators:
            chunk.append(separator)
        if args.tables and n % args.tables == 0 and n < args.lines:
            chunk.append(border(b"\xc0", b"\xc1", b"\xd9", widths) + crlf)
            chunk.append(centred("Раздел %d" % (n // args.tables + 1), table_width) + crlf)
            chunk.append(opening()[:-2])
        if len(chunk) >= 4096:
            write(crlf.join(chunk) + crlf)
            chunk.clear()
    if chunk:
        write(crlf.join(chunk) + crlf)
    if not args.separators:
        write(separator + crlf)
    if args.varied:
        # As many lines of amounts that large add up past what a column
        # holds: the totals are kept to its last thousand million roubles.
        totals = [t % 10**11 for t in totals]
    total = (
        cp866("ИТОГО".ljust(WIDTHS[0])),
        b" " * WIDTHS[1],
        b" " * WIDTHS[2],
        b" " * WIDTHS[3],
        right("%d.%02d" % divmod(totals[0], 100), WIDTHS[4]),
        right("%d.%02d" % divmod(totals[1], 100), WIDTHS[5]),
        right("%d.%02d" % divmod(abs(totals[0] - totals[1]), 100), WIDTHS[6]),
        b" " * WIDTHS[7],
    )
    write(row(total * (2 if args.wide else 1)) + crlf)
    write(border(b"\xc0", b"\xc1", b"\xd9", widths) + crlf + crlf)
    write(crlf.join(cp866(s) for s in SIGNATURES) + crlf)
    out.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
