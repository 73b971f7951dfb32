PIPE = "│   "
TEE = "├── "
LAST = "└── "

def draw(rows):
    print("┌" + "─" * 10 + "┐")
    for r in rows:
        print("│" + r.ljust(10) + "│")
    print("└" + "─" * 10 + "┘")
