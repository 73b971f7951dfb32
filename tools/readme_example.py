#!/usr/bin/env python3
"""Puts the modern invocation's example into docs/modern-invocation.md: sample/stock.txt before and after, the
summary line, and the result with -w 40, as the built tool gives them. Usage: tools/readme_example.py BUILD_DIR"""
import re
import subprocess
import sys
from pathlib import Path

root = Path(__file__).resolve().parent.parent
tool = Path(sys.argv[1]) / "narrowtab"
sample = root / "sample" / "stock.txt"
before = sample.read_text().rstrip("\n")
run = subprocess.run([str(tool), "-v", "-o", "-", "sample/stock.txt"], cwd=root, capture_output=True, text=True)
after = subprocess.run([str(tool), "-o", "-", "sample/stock.txt"], cwd=root, capture_output=True, text=True,
                       check=True).stdout.rstrip("\n")
summary = run.stderr.strip()
readme = root / "docs" / "modern-invocation.md"
text = readme.read_text()
pattern = re.compile(r"(The sample `sample/stock.txt` \(UTF-8, LF line ends, two tables\) before:\n\n```\n).*?(\n```\n\n"
                     r"and after `narrowtab -v sample/stock.txt`, which prints `).*?(`:\n\n```\n).*?(\n```\n)", re.S)
text, n = pattern.subn(lambda m: m.group(1) + before + m.group(2) + summary + m.group(3) + after + m.group(4), text)
if n != 1:
    sys.exit("docs/modern-invocation.md: the example's place was not found")
fitted = subprocess.run([str(tool), "-o", "-", "-w", "40", "sample/stock.txt"], cwd=root, capture_output=True,
                        text=True, check=True).stdout.rstrip("\n")
pattern = re.compile(r"(The sample above after `narrowtab -w 40 sample/stock.txt`:.*?\n\n```\n).*?(\n```\n)", re.S)
text, n = pattern.subn(lambda m: m.group(1) + fitted + m.group(2), text)
if n != 1:
    sys.exit("docs/modern-invocation.md: the place of the example with -w was not found")
readme.write_text(text)
