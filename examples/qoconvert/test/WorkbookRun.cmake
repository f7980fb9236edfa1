# Workbooks and Unicode text through the sample program in batch mode, each
# result checked against an independent reader of the same file:
#  - one sheet written by openpyxl (.xlsx), by xlwt and by Gnumeric (.xls),
#    converted into delimited text, a dBase file and a table of an
#    Access-type database; what a user must find there is computed from
#    openpyxl's or xlrd's reading of that workbook; a cell longer than its
#    output field is cut with a warning in the log;
#  - delimited text converted into a new .xlsx and a new .xls, read back by
#    openpyxl and xlrd cell for cell;
#  - a spreadsheet's "Unicode text" (UTF-16LE with its mark, tabs, CR LF)
#    converted into Windows-1252 and DOS 850, compared with iconv's result.
#
#   cmake -DEMULATOR=... -DPROGRAM=... -DSOURCE_DIR=... -DWORK_DIR=... -P WorkbookRun.cmake
cmake_policy(SET CMP0007 NEW)   # a case may leave a part empty
include(${CMAKE_CURRENT_LIST_DIR}/RunSupport.cmake)
set(project ${WORK_DIR}/workbook-project)
file(REMOVE_RECURSE ${project})
file(MAKE_DIRECTORY ${project})
set(python /usr/bin/python3)

# The peer: makes the workbooks, says what the sample must write for one,
# reads dBase files and checks new workbooks. ASCII only: umlauts as \u.
file(WRITE ${project}/peer.py [=[
import datetime, sys

# One sheet as users keep them: umlauts in names and values, whole and
# decimal numbers, dates (one with a time of day), a column of postcodes
# mixing numbers and text, an empty cell inside a row and rows whose last
# cell is empty.
ROWS = [
    ['Nr', 'Name', 'Stra\u00dfe', 'Geburtstag', 'Betrag', 'PLZ', 'Gr\u00f6\u00dfe'],
    [1, 'M\u00fcller', 'Hauptstra\u00dfe 1', datetime.datetime(1970, 3, 14), 12.5, 50667, 'gro\u00df'],
    [2, '\u00d6zt\u00fcrk', None, datetime.datetime(2001, 12, 31, 8, 30), 0.1, 'D-10115', None],
    [3, 'Wei\u00df', 'K\u00f6lner Weg 7', datetime.datetime(1999, 1, 2), None, 80331, '\u00e4\u00f6\u00fc'],
    [40000, '\u00c4rger & S\u00f6hne', 'Am \u00dcbergang 3', datetime.datetime(1900, 3, 1), -1234.5678901, 1067, None],
]
DATE_FORMAT = 'DD.MM.YYYY'

def make_openpyxl(path):
    import openpyxl
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = 'Kunden'
    for row in ROWS:
        ws.append(row)
    for cell in ws['D'][1:]:
        cell.number_format = DATE_FORMAT + ' hh:mm'
    wb.save(path)

def make_xlwt(path):
    import xlwt
    wb = xlwt.Workbook()
    ws = wb.add_sheet('Kunden')
    date = xlwt.easyxf(num_format_str=DATE_FORMAT)
    for r, row in enumerate(ROWS):
        for c, value in enumerate(row):
            if isinstance(value, datetime.datetime):
                ws.write(r, c, value, date)
            elif value is not None:
                ws.write(r, c, value)
    wb.save(path)

# A cell as ('number'|'date'|'text'|'empty', value), read by the peer that
# belongs to the file's format.
def read_cells(path):
    if path.lower().endswith('.xlsx'):
        import openpyxl
        ws = openpyxl.load_workbook(path).worksheets[0]
        rows = []
        for row in ws.iter_rows():
            cells = []
            for cell in row:
                v = cell.value
                if v is None:
                    cells.append(('empty', None))
                elif isinstance(v, datetime.datetime):
                    cells.append(('date', v))
                elif isinstance(v, (int, float)) and not isinstance(v, bool):
                    cells.append(('number', float(v)))
                else:
                    cells.append(('text', str(v)))
            rows.append(cells)
        return rows
    import xlrd
    book = xlrd.open_workbook(path)
    sheet = book.sheet_by_index(0)
    rows = []
    for r in range(sheet.nrows):
        cells = []
        for cell in sheet.row(r):
            if cell.ctype == xlrd.XL_CELL_NUMBER:
                cells.append(('number', cell.value))
            elif cell.ctype == xlrd.XL_CELL_DATE:
                cells.append(('date', xlrd.xldate.xldate_as_datetime(cell.value, book.datemode)))
            elif cell.ctype == xlrd.XL_CELL_TEXT:
                cells.append(('text', cell.value))
            else:
                cells.append(('empty', None))
        rows.append(cells)
    return rows

# A number as the file database hands it out in a numeric field: whole
# numbers as such, any other in exponent form with as many digits as the
# value needs to read back the same, the exponent three digits long.
def number_field_text(v):
    if v == int(v) and -2147483649.0 < v < 2147483648.0:
        return '%d' % int(v)
    for digits in range(6, 17):
        text = '%.*e' % (digits, v)
        if float(text) == v:
            break
    mantissa, exponent = text.split('e')
    return '%se%s%03d' % (mantissa, exponent[0], int(exponent[1:]))

# A number in a field of text: its shortest exact form.
def number_text(v):
    text = repr(v)
    return text[:-2] if text.endswith('.0') else text

def expected_rows(path):
    rows = read_cells(path)
    width = max(len(r) for r in rows)
    rows = [r + [('empty', None)] * (width - len(r)) for r in rows]
    names = [value if kind == 'text' else '' for kind, value in rows[0]]
    kinds = []
    for c in range(width):
        seen = set(r[c][0] for r in rows[1:]) - {'empty'}
        kinds.append(seen.pop() if len(seen) == 1 else 'text')
    out = [names]
    for r in rows[1:]:
        line = []
        for c, (kind, value) in enumerate(r):
            if kind == 'empty':
                line.append('')
            elif kind == 'text':
                line.append(value)
            elif kind == 'number':
                line.append(number_field_text(value) if kinds[c] == 'number' else number_text(value))
            elif kinds[c] == 'date':
                text = value.strftime('%m %d %Y')
                if value.time() != datetime.time(0, 0):
                    text += value.strftime(' %H:%M:%S')
                line.append(text)
            else:
                line.append(value.strftime('%d.%m.%Y'))
        out.append(line)
    return out

def write_text(rows, path):
    with open(path, 'wb') as f:
        for row in rows:
            f.write((';'.join(row) + '\r\n').encode('cp1252'))

# The values of a dBase file (no names: dBase spells them its own way).
def dbf_rows(path):
    import dbfread
    table = dbfread.DBF(path, char_decode_errors='strict')
    if table.encoding != 'cp850':
        sys.exit('%s: code page %s, not DOS 850' % (path, table.encoding))
    return [[str(v) if v is not None else '' for v in record.values()] for record in table]

# A new workbook holds the text file's records cell for cell: names and
# text as text, the numeric columns as numbers, empty values as empty cells
# (a cell holding an empty text is no blank to Excel: COUNTA counts it).
def check_book(book, text, numeric):
    numeric = set(int(c) for c in numeric.split(',') if c)
    with open(text, 'rb') as f:
        want = [line.decode('cp1252').split(';') for line in f.read().split(b'\r\n') if line]
    got = read_cells(book)
    problems = []
    if len(got) != len(want):
        problems.append('%d rows instead of %d' % (len(got), len(want)))
    for r, (wrow, grow) in enumerate(zip(want, got)):
        grow = grow + [('empty', None)] * (len(wrow) - len(grow))
        if len(grow) != len(wrow):
            problems.append('row %d: %d cells instead of %d' % (r + 1, len(grow), len(wrow)))
        for c, (w, g) in enumerate(zip(wrow, grow)):
            if w == '':
                expect = ('empty', None)
            elif r > 0 and c in numeric:
                expect = ('number', float(w.replace(',', '.')))
            else:
                expect = ('text', w)
            if g != expect:
                problems.append('row %d column %d: %r instead of %r' % (r + 1, c + 1, g, expect))
    if problems:
        sys.exit('%s:\n%s' % (book, '\n'.join(problems)))

command = sys.argv[1]
if command == 'long':
    import openpyxl
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = 'Lang'
    for row in (['Nr', 'Bemerkung'], [1, 'kurz'], [2, 'lang ' + 'x' * 300], [3, 'kurz']):
        ws.append(row)
    wb.save(sys.argv[2])
elif command == 'make':
    make_openpyxl(sys.argv[2])
    make_xlwt(sys.argv[3])
elif command == 'expect':
    write_text(expected_rows(sys.argv[2]), sys.argv[3])
elif command == 'dbf':
    rows = expected_rows(sys.argv[2])[1:]
    got = dbf_rows(sys.argv[3])
    if got != rows:
        sys.exit('%s:\n%r\ninstead of\n%r' % (sys.argv[3], got, rows))
elif command == 'checkbook':
    check_book(sys.argv[2], sys.argv[3], sys.argv[4])
]=])

# Runs the sample on the project as `ini` sets it; fails with the log.
function(convert what ini)
  qo_convert("${what}" ${project} "${ini}")
endfunction()

function(peer what)
  execute_process(COMMAND ${python} ${project}/peer.py ${ARGN}
                  RESULT_VARIABLE rc ERROR_VARIABLE err WORKING_DIRECTORY ${project})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what}: ${err}")
  endif()
endfunction()

function(same_file what got expected)
  qo_compare_files(${project}/${got} ${project}/${expected} differs)
  if(NOT differs EQUAL 0)
    execute_process(COMMAND diff -a ${project}/${got} ${project}/${expected} OUTPUT_VARIABLE diff)
    message(FATAL_ERROR "${what}: ${got} differs from ${expected}:\n${diff}")
  endif()
endfunction()

# --- From workbooks ---------------------------------------------------------
peer("the workbooks could not be written" make openpyxl.xlsx xlwt.xls)
execute_process(COMMAND ssconvert --export-type=Gnumeric_Excel:excel_biff8 openpyxl.xlsx gnumeric.xls
                WORKING_DIRECTORY ${project} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 0 OR NOT EXISTS ${project}/gnumeric.xls)
  message(FATAL_ERROR "ssconvert could not write gnumeric.xls")
endif()

foreach(book openpyxl.xlsx xlwt.xls gnumeric.xls)
  peer("${book}: expectation" expect ${book} ${book}.expected)
  convert("${book} into text"
          "[Eingabe]\nDatenbank=${book}\nTabelle=Kunden$\n[Ausgabe]\nDatei=${book}.txt\nZeichensatz=0\n")
  same_file("${book} into text" ${book}.txt ${book}.expected)

  convert("${book} into dBase"
          "[Eingabe]\nDatenbank=${book}\nTabelle=Kunden$\n[Ausgabe]\nDatei=${book}.dbf\nFormat=2\n")
  peer("${book} into dBase" dbf ${book} ${book}.dbf)

  file(REMOVE ${project}/${book}.mdb ${project}/${book}.mdb.txt)
  convert("${book} into a table"
          "[Eingabe]\nDatenbank=${book}\nTabelle=Kunden$\n[Ausgabe]\nDatenbank=${book}.mdb\nTabelle=Kunden\n")
  convert("${book}'s table into text"
          "[Eingabe]\nDatenbank=${book}.mdb\nTabelle=Kunden\n[Ausgabe]\nDatei=${book}.mdb.txt\nZeichensatz=0\n")
  same_file("${book} through a table" ${book}.mdb.txt ${book}.expected)
endforeach()

# A cell longer than the output's field (text fields are 255 characters
# unless the project says otherwise) is cut, and the log says so: how many
# values, and where the first one is.
peer("the long cell" long lang.xlsx)
foreach(output "Datei=lang.dbf\nFormat=2" "Datenbank=lang.mdb\nTabelle=Lang")
  convert("a long cell into ${output}" "[Eingabe]\nDatenbank=lang.xlsx\nTabelle=Lang$\n[Ausgabe]\n${output}\n")
  file(READ ${project}/qoconvert.log log)
  if(NOT log MATCHES "W: 1 Wert [^\n]*gek.rzt, der erste in Satz 2")
    message(FATAL_ERROR "a long cell into ${output}: no warning in the log\n${log}")
  endif()
endforeach()

# --- Into new workbooks -----------------------------------------------------
# Stueck (column 5) a numeric field (whole numbers), the others text: "03"
# and "12,5" stay as written.
execute_process(COMMAND sh -c [=[
printf 'Nr;Name;Stra\337e;Ort;Betrag;St\374ck;Gr\366\337e\r\n'
printf '1;M\374ller;Hauptstra\337e 1;K\366ln;12,5;3;gro\337\r\n'
printf '2;\326zt\374rk;;Br\374hl;0,1;;\r\n'
printf '03;Wei\337;K\366lner Weg 7;M\374nchen;-1234,5678901;40000;\344\366\374\r\n'
]=] OUTPUT_FILE ${project}/neu.txt)
set(numeric "[Ausgabefilter]\ncolumns=7\n")
foreach(c 0 1 2 3 4 6)
  string(APPEND numeric "column${c}_type=2\ncolumn${c}_len=255\n")
endforeach()
string(APPEND numeric "column5_type=1\n")
foreach(book neu.xlsx neu.xls)
  file(REMOVE ${project}/${book})
  convert("text into ${book}"
          "[Eingabe]\nDatei=neu.txt\nZeichensatz=0\n[Ausgabe]\nDatenbank=${book}\nTabelle=Kunden\n${numeric}")
  peer("text into ${book}" checkbook ${book} neu.txt 5)
endforeach()

# --- Unicode text -----------------------------------------------------------
# The workbook as spreadsheets save "Unicode text": Gnumeric's tab-separated
# UTF-16LE with CR LF and no quotes, and the byte-order mark Gnumeric leaves
# out for UTF-16LE put before it.
execute_process(COMMAND ssconvert --export-type=Gnumeric_stf:stf_assistant
                        "-O" "charset=UTF-16LE separator=\"\t\" eol=windows quoting-mode=never"
                        openpyxl.xlsx unicode-nomark.txt
                WORKING_DIRECTORY ${project} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
execute_process(COMMAND sh -c "printf '\\377\\376' > unicode.txt && cat unicode-nomark.txt >> unicode.txt && iconv -f UTF-16 -t CP1252 unicode.txt > unicode-ansi.expected && iconv -f UTF-16 -t CP850 unicode.txt > unicode-dos.expected"
                WORKING_DIRECTORY ${project} RESULT_VARIABLE rc2)
file(READ ${project}/unicode-ansi.expected head LIMIT 3)
if(NOT rc EQUAL 0 OR NOT rc2 EQUAL 0 OR NOT head MATCHES "^Nr\t")
  message(FATAL_ERROR "ssconvert or iconv could not make the Unicode text")
endif()
# Line by line as the character sets ask; then as records split at the tabs
# and written again with tabs (the mark decides the input's encoding).
set(tabs "[Eingabefilter]\ndelimiter=9\n[Ausgabefilter]\ndelimiter=9\n")
foreach(case "4|0||unicode-ansi.expected" "4|1||unicode-dos.expected"
             "0|0|${tabs}|unicode-ansi.expected" "0|1|${tabs}|unicode-dos.expected")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 inset)
  list(GET parts 1 outset)
  list(GET parts 2 filters)
  list(GET parts 3 expected)
  file(REMOVE ${project}/unicode-out.txt)
  convert("Unicode text ${case}"
          "[Eingabe]\nDatei=unicode.txt\nZeichensatz=${inset}\n[Ausgabe]\nDatei=unicode-out.txt\nZeichensatz=${outset}\n${filters}")
  same_file("Unicode text ${case}" unicode-out.txt ${expected})
endforeach()
