"""Writes the module's type stubs from their template, with the names of the
interpolation methods and grid formats as the built module has them: a
method or format added to its table reaches the stubs with no edit here.

usage: fill_stub.py MODULE_FOLDER TEMPLATE STUB"""

import sys

sys.path.insert(0, sys.argv[1])
import quorvel  # noqa: E402

with open(sys.argv[2], encoding="utf-8") as template:
    text = template.read()
text = text.replace("@METHODS@", ", ".join('"%s"' % name for name in quorvel.methods))
text = text.replace("@FORMATS@", ", ".join(quorvel.formats))
with open(sys.argv[3], "w", encoding="utf-8") as stub:
    stub.write(text)
