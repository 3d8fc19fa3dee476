#!/usr/bin/python3
"""Fingerprints of what the PDB and mmCIF writers give, to prove that a change to them (or to
what they call) leaves every written byte and every message as it was.

Every PDB and mmCIF entry of python-biopython-doc, 4JSV of python3-pdbfixer and any files
named after --extra (an mmCIF file our writer wrote, a tiling) are converted by kxconvert to
PDB at the default output flavour and five others (writer flags alone; residue order with
CONECT; renaming of long names; perception, TER and hetero CONECT; residues cleared), and to
CIF (the mmCIF writer for molecules with residues). Each conversion is recorded as its exit
status, output size, SHA-256 and the messages on standard output and standard error.

    /usr/bin/python3 scripts/writer_fingerprints.py record KXCONVERT OUT.json [--extra FILE...]
    /usr/bin/python3 scripts/writer_fingerprints.py compare BEFORE.json AFTER.json

Record with kxconvert built from the code before the change, again after it, then compare:
the exit status is 1 when any conversion differs.
"""

import glob
import hashlib
import json
import os
import subprocess
import sys
import tempfile

ENTRIES = "/usr/share/doc/python-biopython-doc/Tests"
EXTRA_ENTRY = "/usr/lib/python3/dist-packages/pdbfixer/tests/data/4JSV.pdb"
# (extension, output flavour; None for the default)
OUTPUTS = [("pdb", None), ("pdb", 0x144), ("pdb", 0x2003), ("pdb", 0x23C7), ("pdb", 0x2520), ("pdb", 0x844),
           ("cif", None)]


def inputs(extra):
    found = [p for p in glob.glob(os.path.join(ENTRIES, "**", "*"), recursive=True)
             if os.path.isfile(p) and any(k in os.path.basename(p).lower() for k in (".pdb", ".cif", ".ent"))]
    return sorted(found) + [EXTRA_ENTRY] + list(extra)


def record(kxconvert, out, extra):
    result = {}
    with tempfile.TemporaryDirectory() as scratch:
        for path in inputs(extra):
            for ext, flavor in OUTPUTS:
                target = os.path.join(scratch, "out." + ext)
                command = [kxconvert] + ([] if flavor is None else ["--out-flavor", str(flavor)]) + [path, target]
                done = subprocess.run(command, capture_output=True)
                data = b""
                if os.path.exists(target):
                    with open(target, "rb") as f:
                        data = f.read()
                    os.remove(target)
                key = "%s -> %s %s" % (os.path.basename(path), ext, "default" if flavor is None else hex(flavor))
                result[key] = {"status": done.returncode, "size": len(data), "sha256": hashlib.sha256(data).hexdigest(),
                               "stdout": done.stdout.decode("latin-1"), "stderr": done.stderr.decode("latin-1")}
    with open(out, "w") as f:
        json.dump(result, f, indent=1, sort_keys=True)
    print("%d conversions recorded in %s" % (len(result), out))
    return 0


def compare(before_path, after_path):
    with open(before_path) as f:
        before = json.load(f)
    with open(after_path) as f:
        after = json.load(f)
    differing = [k for k in sorted(set(before) | set(after)) if before.get(k) != after.get(k)]
    for key in differing:
        print("differs:", key)
        for field in ("status", "size", "sha256", "stdout", "stderr"):
            a, b = before.get(key, {}).get(field), after.get(key, {}).get(field)
            if a != b:
                print("   %s: %r -> %r" % (field, str(a)[:200], str(b)[:200]))
    print("%d of %d conversions identical" % (len(before) - len(differing), len(before)))
    return 1 if differing else 0


def main(argv):
    if len(argv) >= 3 and argv[0] == "record":
        extra = argv[3:]
        if extra and extra[0] == "--extra":
            extra = extra[1:]
        return record(argv[1], argv[2], extra)
    if len(argv) == 3 and argv[0] == "compare":
        return compare(argv[1], argv[2])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
