# The demo's sales report: 5,000 pages written over about 20 seconds into a
# transfer file (ESC mft) and shown live in the report viewer through the
# client's bridge (ESC mxv). The viewer starts after the first pages; while
# the host writes on, it publishes the page count (F 2), fetches the
# viewer's requests (F 6) and hands over the pages asked for (F 5). At the
# end it waits (F 3) until the user closes the viewer, still answering.
"""The demo's live sales report."""
import base64
import os
import random
import time

from screen_protocol import command, message

REPORT_FILE, STYLE_FILE = 2, 3  # transfer file numbers
PAGES = 5000
SECONDS = 20.0
FIRST_PAGES = 20   # written before the viewer starts
STEP = 0.1         # seconds between page count updates
REQUEST_WAITING = 6               # F 2: the viewer waits for pages
VIEWER_CLOSED = 2147418113        # F 3: the user closed the viewer
VIEWER_REQUEST = 2147418114       # F 3: the viewer waits for pages (text: the request)
REPORT_DELETED = 8                # F 2, F 3: the user deleted the report in the viewer

HEAD = ('<?xml version="1.0" encoding="ISO-8859-1"?>\n<report>\n<report_info>\n'
        "<title>Sales report</title>\n<width>80</width>\n</report_info>")

STYLESHEET = """<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html"/>
<xsl:template match="/">
<html><head><style>
@media screen { body { color: black; } }
</style></head><body>
<pre><xsl:value-of select="report/page_header"/></pre>
<pre><xsl:value-of select="report/detail"/></pre>
</body></html>
</xsl:template>
</xsl:stylesheet>
"""

REGIONS = ["North", "South", "East", "West", "Central"]
PRODUCTS = ["Washers", "Brackets", "Hinges", "Nuts", "Screws", "Bolts"]


def page_text(number):
    rng = random.Random(number)
    lines = ["%-8s %-10s %6d %10.2f" % (REGIONS[rng.randrange(5)], PRODUCTS[rng.randrange(6)],
                                        rng.randrange(1, 900), rng.uniform(1, 999))
             for _ in range(20)]
    return ("\n<page_header>DEMO TRADING            SALES REPORT            PAGE %d\n"
            "REGION   PRODUCT       QTY      VALUE</page_header><detail>\n%s\n</detail><page/>"
            % (number, "\n".join(lines)))


def parse_request(text):
    """FLAG=GET;FROMPAGE=3;TOPAGE=3; -> ("GET", 3, 3); anything else ->
    (flag, 0, 0)."""
    fields = {}
    for part in (text or "").split(";"):
        if "=" in part:
            key, value = part.split("=", 1)
            fields.setdefault(key, value)
    try:
        return fields.get("FLAG", ""), int(fields.get("FROMPAGE", 0)), int(fields.get("TOPAGE", 0))
    except ValueError:
        return fields.get("FLAG", ""), 0, 0


class SalesReport:
    def __init__(self, app):
        self.app = app
        self.written = 0
        self.waiting = None  # (from, to) asked for and not yet written

    def write(self, number, text):
        """Base64 pieces; the last is acknowledged, so the file holds the text
        before the bridge is told about it."""
        data = text.encode("latin-1", "replace")
        piece = 3 * 1024
        for start in range(0, len(data), piece):
            last = start + piece >= len(data)
            chunk = base64.b64encode(data[start:start + piece]).decode("ascii")
            self.app.send(command("mft", "e," + chunk, I=number, F=19 if last else 9))
        self.app.reply()

    def write_pages(self, upto):
        text = "".join(page_text(n) for n in range(self.written + 1, upto + 1))
        self.write(REPORT_FILE, text)
        self.written = upto

    def ask(self, request_text):
        flag, first, last = parse_request(request_text)
        if flag == "GET":
            self.waiting = (first, max(last, 1))
        else:
            # A search this host does not run: nothing found.
            self.app.send(command("mxv", I=REPORT_FILE, F=5))
        self.serve()

    def serve(self):
        if self.waiting and self.waiting[1] <= self.written:
            first, last = self.waiting
            self.app.send(command("mxv", I=REPORT_FILE, F=5, T=REPORT_FILE, A=first, B=last))
            self.waiting = None

    def run(self):
        app = self.app
        app.send(command("mft", "sales.xml", I=REPORT_FILE, F=1))
        self.write(REPORT_FILE, HEAD)
        app.send(command("mft", I=REPORT_FILE, F=7))
        name = app.reply().text
        if not name:
            app.send(message("The sales report could not be written."))
            return "not written"
        # The viewer takes the stylesheet from beside the report.
        app.send(command("mft", os.path.splitext(name)[0] + ".xsl", I=STYLE_FILE, F=2))
        self.write(STYLE_FILE, STYLESHEET)
        app.send(command("mft", I=STYLE_FILE, F=4))
        self.write_pages(FIRST_PAGES)
        app.send(command("mxv", I=REPORT_FILE, F=1, A=self.written))
        r = app.reply()
        if r.kind != "result" or "S" not in r.numbers or r.number("S") != 0:
            app.send(message("The report viewer could not be started."))
            self.cleanup()
            return "not started"
        started = time.monotonic()
        outcome = "complete"
        while True:
            due = FIRST_PAGES + int((time.monotonic() - started) / SECONDS * PAGES)
            due = min(PAGES, due)
            if due > self.written:
                self.write_pages(due)
            complete = self.written == PAGES
            if complete:
                self.write(REPORT_FILE, "\n</report>\n")
            app.send(command("mxv", I=REPORT_FILE, F=2, A=self.written, B=1 if complete else 0))
            r = app.reply()
            if "S" not in r.numbers:
                outcome = "closed while growing"
                break
            if r.number("S") == REPORT_DELETED:
                # Nobody wants the rest: stop producing; cleanup drops the file.
                outcome = "deleted while growing"
                break
            if r.number("S") == REQUEST_WAITING:
                app.send(command("mxv", I=REPORT_FILE, F=6))
                request = app.reply()
                if request.text is not None:
                    self.ask(request.text)
            self.serve()
            if complete:
                outcome = self.wait_for_close()
                break
            time.sleep(STEP)
        self.cleanup()
        return outcome

    def wait_for_close(self):
        while True:
            self.app.send(command("mxv", I=REPORT_FILE, F=3))
            r = self.app.reply()
            if r.number("S") == VIEWER_REQUEST:
                self.ask(r.text)
                continue
            if r.number("S") == REPORT_DELETED:
                return "deleted"
            return "closed" if r.number("S") == VIEWER_CLOSED else "ended %s" % r.raw.strip()

    def cleanup(self):
        for number in (REPORT_FILE, STYLE_FILE):
            self.app.send(command("mft", I=number, F=5))


def sales_report(app):
    """Runs the report; what became of it, for the log."""
    return SalesReport(app).run()
