#!/usr/bin/python3
# Prints every cell of the first sheet of an .xlsx as one line:
# "A1 n 4000 bold fill=FF000080" (n number, s text; bold and fill when set),
# then "width B 12.3" for each column with a set width. Tests compare it.
import sys
import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
print("sheet", sheet.title)
for row in sheet.iter_rows():
    for cell in row:
        if cell.value is None and not cell.font.b and cell.fill.fill_type is None:
            continue
        kind = "n" if isinstance(cell.value, (int, float)) else "s"
        parts = [cell.coordinate, kind, str(cell.value)]
        if cell.font.b:
            parts.append("bold")
        if cell.fill.fill_type == "solid":
            parts.append("fill=" + str(cell.fill.fgColor.rgb))
        if cell.border.left.style:
            parts.append("border")
        print(" ".join(parts))
for letter, dim in sorted(sheet.column_dimensions.items()):
    if dim.width:
        print("width", letter, round(dim.width))
