#!/usr/bin/python3
"""Makes src/resources/assets/embeddedFont.ttf: Play Bold (Debian package
fonts-play, SIL Open Font License 1.1) subset to printable ASCII, Latin-1 and
the Cyrillic letters the program's texts use.

"Play" is a Reserved Font Name of its licence and a subset is a modified
version, so the subset is renamed before it is shipped.

Run with Debian's interpreter, which carries python3-fonttools:
    /usr/bin/python3 tools/makeEmbeddedFont.py [source.ttf] [output.ttf]
"""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = "/usr/share/fonts/truetype/play/Play-Bold.ttf"
OUTPUT = os.path.join(HERE, "..", "src", "resources", "assets", "embeddedFont.ttf")
UNICODES = "U+0020-007E,U+00A0-00FF,U+0401-045E,U+0490-0491"
FAMILY = "Tallowmere Display"
POSTSCRIPT = "TallowmereDisplay-Bold"


def subsetFont(source, output):
    # The same as: pyftsubset source --unicodes=... --layout-features=* ...
    subset.main([source,
                 "--unicodes=" + UNICODES,
                 "--layout-features=*",
                 "--name-IDs=*",
                 "--name-languages=*",
                 "--notdef-outline",
                 "--no-hinting",
                 # glyph-indexed Apple tables that the subsetter cannot renumber
                 "--drop-tables+=prop,morx,feat,FFTM",
                 "--output-file=" + output])


def rename(path):
    font = TTFont(path)
    names = font["name"]
    replacements = {
        1: FAMILY,
        3: "Tallowmere: " + FAMILY + " Bold: subset of Play Bold 1.002",
        4: FAMILY + " Bold",
        6: POSTSCRIPT,
        16: FAMILY,
    }
    names.removeNames(nameID=7)     # the trademark belongs to the original name
    for record in list(names.names):
        if record.nameID in replacements:
            names.setName(replacements[record.nameID], record.nameID,
                          record.platformID, record.platEncID, record.langID)
    names.setName("Subset of Play Bold by Jonas Hecksher (SIL Open Font License 1.1), "
                  "renamed as the licence asks of modified versions.", 10, 3, 1, 0x409)
    font.save(path)


if __name__ == "__main__":
    source = sys.argv[1] if len(sys.argv) > 1 else SOURCE
    output = sys.argv[2] if len(sys.argv) > 2 else OUTPUT
    subsetFont(source, output)
    rename(output)
    print("wrote", os.path.normpath(output), os.path.getsize(output), "bytes")
