#!/usr/bin/env python3
# Writes what the demo host sends while Page Down is held in the customer
# browse: the browse window first, then one page refresh after another,
# separated by form feeds, for grid_refresh_bench. It also prints how fast
# the host itself produces the pages, which the client's figure adds to.
#   browse_pages.py PAGES OUT
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "tools",
                                "demo_host"))
from customer_browse import CustomerBrowse, ROWS  # noqa: E402


class Collect:
    """Stands in for the application: keeps what the browse sends."""

    def __init__(self):
        self.out = []

    def send(self, *parts):
        self.out.append("".join(parts))


def main():
    pages, path = int(sys.argv[1]), sys.argv[2]
    app = Collect()
    browse = CustomerBrowse(app)
    browse.paint()
    streams = ["\x1bmpi1P3F\r" + "".join(app.out)]
    start = time.time()
    for _ in range(pages):
        app.out = []
        browse.move(ROWS)
        streams.append("".join(app.out))
    took = time.time() - start
    with open(path, "w", encoding="latin-1") as f:
        f.write("\f".join(streams))
    print("host: %d pages in %.2f s, %.0f pages per second" % (pages, took, pages / took))


if __name__ == "__main__":
    main()
