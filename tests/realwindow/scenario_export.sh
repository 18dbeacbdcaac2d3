# The chart's context menu exports the outline: a right click on the chart,
# "Export outline as DXF..." picked from the menu, a name typed in the save
# dialog; the file then reads back in ezdxf as one closed polyline in
# millimetres. The keyboard ways in: Shift+F10 on a button opens the same
# menu, Ctrl+D the same dialog, Ctrl+P the print dialog, which prints the
# template's pages.
. "$(dirname "$0")/lib.sh"
need pdfinfo
python=/usr/bin/python3
[[ -x $python ]] && "$python" -c "import ezdxf" 2>/dev/null || skip "python3-ezdxf is not installed"
start_display
start_app
main_window "Nevik antenna shape designer"
file=$RW_TMP/home/outline.dxf   # the dialog starts in the program's working directory

click_at 500 240 3
menu=$(wait_other_window) || die "no menu appeared on the right click"
shot menu 0 >/dev/null
press_key Down Down Down Return   # Copy chart, SVG, DXF
check "the menu closes" wait_window_gone "$menu"
dialog=$(wait_other_window) || die "no save dialog appeared"
focus_window "$dialog"
shot export-dialog 0 >/dev/null
expect_eq "the dialog offers Nevik antenna 15 x 30.dxf" "$(copy_selection)" "Nevik antenna 15 x 30.dxf"
type_keys "outline.dxf"
press_key Return
check "the dialog closes" wait_window_gone "$dialog"
check "the file is written" wait_file "$file"
cp "$file" "$RW_SHOTS/outline.dxf" 2>/dev/null

read_back=$("$python" - "$file" <<'PY'
import sys, ezdxf
from ezdxf import bbox
doc = ezdxf.readfile(sys.argv[1])
audit = doc.audit()
entities = list(doc.modelspace())
e = entities[0]
size = bbox.extents(entities).size
print(len(audit.errors) + len(audit.fixes), doc.header.get("$INSUNITS"), len(entities), e.dxftype(),
      e.dxf.layer, e.closed, "%.6f x %.6f" % (size.x, size.y))
PY
) || die "ezdxf could not read the file"
expect_eq "ezdxf reads it: clean, mm, one closed LWPOLYLINE on OUTLINE, 300 x 150 mm" \
    "$read_back" "0 4 1 LWPOLYLINE OUTLINE True 300.000000 x 150.000000"

focus_window "$RW_WIN"
press_key shift+F10
menu=$(wait_other_window) || die "Shift+F10 on a button opened no menu"
shot keyboard-menu 0 >/dev/null
press_key Escape
check "Escape closes the menu" wait_window_gone "$menu"

focus_window "$RW_WIN"
press_key ctrl+d
dialog=$(wait_other_window) || die "Ctrl+D opened no save dialog"
focus_window "$dialog"
expect_eq "Ctrl+D opens the DXF export's dialog" "$(copy_selection)" "Nevik antenna 15 x 30.dxf"
press_key Escape
check "Escape cancels the dialog" wait_window_gone "$dialog"

focus_window "$RW_WIN"
press_key ctrl+p
dialog=$(wait_other_window) || die "Ctrl+P opened no print dialog"
shot print-dialog "$dialog" >/dev/null
focus_window "$dialog"
press_key Return   # Qt's own "Print to File (PDF)", the only printer here
check "the print dialog closes" wait_window_gone "$dialog"
printed=$RW_TMP/home/"1:1 template, Nevik antenna 15 x 30.pdf"
check "the template is printed" wait_file "$printed"
expect_eq "printed on two A4 sheets" \
    "$(pdfinfo "$printed" 2>/dev/null | sed -n 's/^Pages: *//p;s/^Page size: *[0-9. x]* pts //p' | tr '\n' ' ')" "2 (A4) "
finish
