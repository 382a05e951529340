# The "Customer browse" screen of the demo: a data grid over 100,000
# generated customers. As a real host does, the application owns the rows:
# it pages them into the grid's cells, sorts and filters them itself when
# the user asks through the column menus (showing the progress window while
# it works), marks or colours rows for the highlight requests, and edits a
# customer's name in place. Its own module so that the order application
# stays readable.
"""The customer browse: a data grid the host pages, sorts and filters."""

import re

from screen_protocol import command

BROWSE = 40
GRID = 60
NUMBER, NAME, CITY, BALANCE = 61, 62, 63, 64
EDIT_BUTTON, CLOSE_BUTTON = 71, 72
ROWS = 15                     # data rows on show (the grid's lines less its header)
GRID_ROW = 1                  # the grid's header line in the window
CUSTOMERS = 100000

WINDOW_HOST_SCROLLING = 0x100
WINDOW_GRID_MENUS = 0x10000
COLUMN_MENUS = 0x80000
RIGHT_ALIGNED = 0x20000
CENTRED = 0x4000
DEFAULT_BUTTON = 0x1000
GRID_TYPE, COLUMN_TYPE, BUTTON_TYPE = 10, 11, 3

# (field, heading, cell column, width, value key)
COLUMNS = [
    (NUMBER, "Number", 1, 9, "number"),
    (NAME, "Name", 11, 26, "name"),
    (CITY, "City", 38, 16, "city"),
    (BALANCE, "Balance", 55, 12, "balance"),
]

FIRST = ["Anna", "Ben", "Carla", "David", "Eva", "Frank", "Greta", "Hugo", "Ines", "Jon",
         "Karin", "Lars", "Mona", "Nils", "Olga", "Paul", "Rosa", "Sven", "Tina", "Uwe"]
LAST = ["Berg", "Dahl", "Eklund", "Falk", "Gran", "Holm", "Isaksson", "Jansson", "Lind",
        "Moberg", "Nyberg", "Ohlin", "Persson", "Quist", "Rask", "Strand", "Thorn", "Wall"]
CITIES = ["Aarhus", "Bergen", "Cork", "Dundee", "Espoo", "Florence", "Gothenburg", "Hamburg",
          "Innsbruck", "Lyon", "Malmo", "Nantes", "Oslo", "Porto", "Riga", "Seville", "Tallinn",
          "Uppsala", "Vienna", "Zurich"]


def customer(i):
    """Customer i (0-based) of the generated list, the same on every run."""
    return {
        "number": "C%06d" % (i + 1),
        "name": "%s %s" % (FIRST[(i * 7) % len(FIRST)], LAST[(i * 13 + i // 20) % len(LAST)]),
        "city": CITIES[(i * 11 + i // 7) % len(CITIES)],
        "balance": "%.2f" % (((i * 7919) % 1000000) / 100.0 - 2500),
    }


# Comparisons of the filter and highlight requests (low four bits; 0x10
# negates, 0x20 ignores case).
def split_values(text):
    """The value list as the client checked it: commas between values,
    quotes around values that hold spaces or commas."""
    values, i, n = [], 0, len(text)
    while i < n:
        while i < n and text[i] == " ":
            i += 1
        if i < n and text[i] in "'\"":
            quote, i, value = text[i], i + 1, ""
            while i < n:
                if text[i] == quote:
                    if i + 1 < n and text[i + 1] == quote:
                        value, i = value + quote, i + 2
                        continue
                    i += 1
                    break
                value, i = value + text[i], i + 1
            values.append(value)
            while i < n and text[i] == " ":
                i += 1
            if i < n and text[i] == ",":
                i += 1
        else:
            j = text.find(",", i)
            j = n if j < 0 else j
            values.append(text[i:j])
            i = j + 1
    return values


def _number(text):
    try:
        return float(text)
    except ValueError:
        return None


def compare(op, cell, values):
    """Whether the cell text passes comparison `op` with the value list."""
    if not values:
        return True
    fold = bool(op & 0x20)
    kind, negate = op & 0xF, bool(op & 0x10)
    if fold:
        cell, values = cell.lower(), [v.lower() for v in values]

    def order(a, b):
        x, y = _number(a), _number(b)
        if x is not None and y is not None:
            return (x > y) - (x < y)
        return (a > b) - (a < b)

    if kind == 1:
        result = order(cell, values[0]) == 0
    elif kind == 2:  # LESS THAN (NOT: greater or equal)
        result = order(cell, values[0]) < 0
    elif kind == 3:  # GREATER THAN (NOT: less or equal)
        result = order(cell, values[0]) > 0
    elif kind == 4:
        result = any(order(cell, v) == 0 for v in values)
    elif kind == 5:
        result = len(values) > 1 and order(values[0], cell) <= 0 <= order(values[1], cell)
    elif kind == 6:
        pattern = "^" + re.escape(values[0]).replace("%", ".*").replace("_", ".") + "$"
        result = re.match(pattern, cell) is not None
    elif kind == 7:
        result = values[0] in cell
    else:
        result = True
    return not result if negate else result


def colour_code(rgb):
    """An RGB reference (0x00BBGGRR) as the protocol's 15-bit cell colour code."""
    r, g, b = rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF
    five = lambda c: 31 if c == 255 else c // 8  # noqa: E731
    return 0x8000 | five(r) << 10 | five(g) << 5 | five(b)


class CustomerBrowse:
    """One visit of the browse window; `app` sends, reads replies and keeps
    the status line."""

    def __init__(self, app):
        self.app = app
        self.edited = {}                  # customer index -> new name
        self.rows = list(range(CUSTOMERS))  # the order and the filter in force
        self.sort = []                    # [(field, ascending)]
        self.filters = {}                 # field -> (op, text)
        self.rules = {}                   # field -> [(op, text, rgb text, rgb background)]
        self.mode = 0                     # filter mode 0, 1, 2
        self.top = 0
        self.current = 0

    # Values -------------------------------------------------------------------

    def value(self, i, field):
        c = customer(i)
        if field == NAME and i in self.edited:
            return self.edited[i]
        key = {NUMBER: "number", NAME: "name", CITY: "city", BALANCE: "balance"}[field]
        return c[key]

    def passes(self, i):
        return all(compare(op, self.value(i, field), split_values(text))
                   for field, (op, text) in self.filters.items() if op)

    # Painting -----------------------------------------------------------------

    def paint(self):
        s = self.app.send
        s(command("mcw", "Customers", I=BROWSE, W=72, H=20, D=5,
                  F=WINDOW_HOST_SCROLLING | WINDOW_GRID_MENUS))
        s(command("mtw", "demo/customers", I=BROWSE))
        s(command("mcf", None, P=BROWSE, I=GRID, T=GRID_TYPE, X=1, Y=GRID_ROW, W=69,
                  H=ROWS + 1))
        for field, heading, column, width, _ in COLUMNS:
            flags = COLUMN_MENUS | (RIGHT_ALIGNED if field == BALANCE else 0)
            s(command("mcf", heading, P=BROWSE, I=field, T=COLUMN_TYPE, X=column, Y=GRID_ROW,
                      W=width, M=GRID, F=flags))
        s(command("mhf", "The customer's name: Enter or a double click edits it", P=BROWSE,
                  I=NAME))
        s(command("mcf", "&Edit name", P=BROWSE, I=EDIT_BUTTON, T=BUTTON_TYPE,
                  F=DEFAULT_BUTTON | CENTRED, X=2, Y=18, W=14))
        s(command("mcf", "&Close", P=BROWSE, I=CLOSE_BUTTON, T=BUTTON_TYPE, F=CENTRED, X=18,
                  Y=18, W=12))

    def fill(self):
        """Every cell of the page, as a host refreshes a grid."""
        parts = []
        for r in range(ROWS):
            at = self.top + r
            i = self.rows[at] if at < len(self.rows) else None
            for field, _, _, _, _ in COLUMNS:
                text = self.value(i, field) if i is not None else ""
                colours = self.cell_colours(field, text) if i is not None else {}
                parts.append(command("muf", text, P=BROWSE, I=field, Y=r + 1, **colours))
        if self.mode:
            for r in range(ROWS):
                at = self.top + r
                flagged = at < len(self.rows) and self.flagged(self.rows[at])
                parts.append(command("mrh", P=BROWSE, I=GRID, Y=r, S=1 if flagged else 0))
        self.app.send(*parts)
        self.show_position()

    def cell_colours(self, field, text):
        for op, value, fg, bg in self.rules.get(field, []):
            if op and compare(op, text, split_values(value)):
                return {"C": colour_code(fg), "B": colour_code(bg)}
        return {}

    def flagged(self, i):
        ok = all(compare(op, self.value(i, field), split_values(text))
                 for field, (op, text) in self.filters.items() if op)
        return ok if self.mode == 1 else not ok

    def show_position(self):
        s = self.app.send
        s(command("mrc", P=BROWSE, I=GRID, Y=self.current - self.top + 1))
        last = max(1, len(self.rows) - 1)
        s(command("mrt", P=BROWSE, I=GRID, H=1 + self.current * 99 // last))

    def move(self, delta):
        n = len(self.rows)
        if n == 0:
            return
        new = max(0, min(n - 1, self.current + delta))
        if new == self.current:
            return
        self.current = new
        if not self.top <= new < self.top + ROWS:
            self.top = max(0, min(new - (ROWS - 1 if delta > 0 else 0), max(0, n - ROWS)))
            self.fill()
        else:
            self.show_position()

    # Requests -----------------------------------------------------------------

    def read_list(self, first):
        """The entries of a sort (ESC no) or filter (ESC nf) reply up to its
        end marker (F 1 without a column)."""
        entries = []
        while True:
            r = self.app.reply()
            if r.name == first.name and "I" not in r.numbers and r.number("F") == 1:
                return entries
            entries.append(r)

    def apply_sort(self, entries):
        self.sort = [(e.number("I"), e.number("F") == 1) for e in entries]
        self.rebuild("sort")

    def apply_filter(self, first, entries):
        """A filter reply carries each column's whole state: its filter
        entry, and its highlight rules in order (which replace the old)."""
        self.mode = first.number("S")
        for field in {e.number("I") for e in entries if "C" in e.numbers}:
            self.rules[field] = []
        for e in entries:
            field, op = e.number("I"), e.number("F")
            if "C" in e.numbers:
                if op:
                    self.rules[field].append((op, e.text or "", e.number("C"), e.number("B")))
            else:
                self.filters[field] = (op, e.text or "")
        self.rebuild("filter")

    def rebuild(self, why):
        """Sorts and filters all customers; long work shows the progress window."""
        s = self.app.send
        s(command("mns", F=9, H=1 if why == "sort" else 3))
        rows = range(CUSTOMERS)
        if self.mode == 0 and any(op for op, _ in self.filters.values()):
            rows = [i for i in rows if self.passes(i)]
        rows = list(rows)
        for field, ascending in reversed(self.sort):
            key = (lambda i, f=field: _number(self.value(i, f)) or 0) if field == BALANCE else (
                lambda i, f=field: self.value(i, f))
            rows.sort(key=key, reverse=not ascending)
        self.rows = rows
        s(command("mns", F=9, H=0))
        for field, _, _, _, _ in COLUMNS:
            for direction in [d for f, d in self.sort if f == field][:1]:
                s(command("muf", P=BROWSE, I=field, S=1 if direction else 2))
        self.top, self.current = 0, 0
        self.app.log.event("browse %s %d rows" % (why, len(self.rows)))
        self.fill()

    def saved_view(self):
        """Asks the client for the grid's view (a saved view opened with the
        window) and applies its filter and sort."""
        self.app.send(command("mgv", F=2, I=BROWSE))
        r = self.app.reply()
        if r.name == "nf":
            self.apply_filter(r, self.read_list(r))
            r = self.app.reply()
        if r.name == "no":
            self.apply_sort(self.read_list(r))

    # Editing -----------------------------------------------------------------

    def edit_name(self):
        if not self.rows:
            return
        i = self.rows[self.current]
        row = self.current - self.top + 1
        self.app.send(command("mid", P=BROWSE, I=NAME, Y=row, M=26))
        r = self.app.reply()
        if r.kind == "input":
            name = (r.text or "").strip()
            if name:
                self.edited[i] = name
                self.app.log.event("browse name %s %s" % (customer(i)["number"], name))
            self.app.send(command("muf", self.value(i, NAME), P=BROWSE, I=NAME, Y=row))

    # The visit ---------------------------------------------------------------

    def run(self):
        self.paint()
        self.fill()
        self.saved_view()
        while True:
            self.app.status("Page with the keys, the wheel or the bar; click a heading to sort, "
                            "filter or highlight; Enter edits the name; Esc closes.")
            self.app.send(command("mib", P=BROWSE))
            r = self.app.reply()
            if self.action(r) == "close":
                self.app.send(command("mdw", I=BROWSE))
                return

    def action(self, r):
        keys = {"down": 1, "up": -1, "page_down": ROWS, "page_up": -ROWS,
                "go_to_start": -CUSTOMERS, "go_to_end": CUSTOMERS}
        if r.kind == "key":
            if r.name in keys:
                self.move(keys[r.name])
            elif r.name == "enter":
                self.edit_name()
            elif r.name == "cancel":
                return "close"
            elif r.name == "char" and r.text.lower() in "ec":
                return self.action_of({"e": "edit", "c": "close"}[r.text.lower()])
            return None
        if r.kind == "scroll":
            self.move({1: -1, 2: 1, 3: -ROWS, 4: ROWS}.get(r.number("S"), 0))
            return None
        if r.kind == "click":
            # Data row index = window row less the grid's header line.
            index = r.number("Y") - GRID_ROW
            if 0 <= index < ROWS and self.top + index < len(self.rows):
                self.current = self.top + index
                self.show_position()
                if r.name == "nmR":
                    self.edit_name()
            return None
        if r.kind == "button":
            return self.action_of({EDIT_BUTTON: "edit", CLOSE_BUTTON: "close"}.get(
                r.number("I")))
        if r.name == "no":
            self.apply_sort(self.read_list(r))
        elif r.name == "nf":
            self.apply_filter(r, self.read_list(r))
        elif self.app.close_request(r, BROWSE):
            return "close"
        return None

    def action_of(self, what):
        if what == "edit":
            self.edit_name()
            return None
        return what
