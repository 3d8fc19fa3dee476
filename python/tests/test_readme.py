"""The README's examples: every selection of the section "The selection language" selects the
count it gives on the bundled structure (or is refused as it says), and the Python blocks run
as written, each "expression  # number" line giving its number."""

import contextlib
import os
import pathlib
import re

import pytest

from corvane import kxchem, kxselect

ROOT = pathlib.Path(__file__).resolve().parents[2]
README = (ROOT / "README.md").read_text()
EXAMPLE = ROOT / "python" / "examples" / "peptide_ligand.pdb"


def section(title):
    start = README.index("\n## %s\n" % title)
    end = README.find("\n## ", start + 1)
    return README[start:end if end >= 0 else None]


def selection_examples():
    out = []
    for line in section("The selection language").splitlines():
        m = re.match(r"^    (\S.*?)\s+-> (\d+|ValueError)\b", line)
        if m:
            out.append((m.group(1), m.group(2)))
    return out


SHELL = re.compile(r"(bash|cmake|PYTHONPATH=|build/)\b")


def python_blocks():
    """The code blocks that start by importing corvane, in README order, without the
    paragraphs of shell commands that follow some of them."""
    blocks, current = [], None
    for line in README.splitlines() + ["end"]:
        if line.startswith("    ") or (current is not None and not line.strip()):
            current = (current or []) + [line[4:]]
        elif current is not None:
            blocks.append("\n".join(current).strip("\n"))
            current = None
    python = []
    for block in blocks:
        if not re.match(r"(from|import) corvane", block):
            continue
        paragraphs = re.split(r"\n\s*\n", block)
        python.append("\n\n".join(p for p in paragraphs if not SHELL.match(p)))
    return python


EXAMPLES = selection_examples()


@pytest.fixture(scope="module")
def structure():
    return next(iter(kxchem.kxmolistream(str(EXAMPLE))))


def test_the_section_lists_every_keyword():
    texts = " ".join(text for text, _ in EXAMPLES)
    keywords = ["name", "resn", "resi", "chain", "elem", "index", "id", "alt", "b", "frag",
                "protein", "backbone", "sidechain", "water", "solvent", "ligand", "organic",
                "metal", "capping", "heavy", "hydrogen", "polar_hydrogen",
                "nonpolar_hydrogen", "helix", "sheet", "turn", "loop", "all", "none",
                "around", "expand", "beyond", "byres", "bychain", "not", "and", "or"]
    words = set(re.findall(r"[a-z_]+", texts))
    assert [k for k in keywords if k not in words] == []
    assert "//" in texts and "+" in texts and ">=" in texts and "*" in texts and "?" in texts


@pytest.mark.parametrize("text,expected", EXAMPLES, ids=[t for t, _ in EXAMPLES])
def test_selection_example(structure, text, expected):
    if expected == "ValueError":
        with pytest.raises(ValueError, match="Failed to parse selection: "):
            kxselect.CountSelection(structure, text)
    else:
        assert kxselect.CountSelection(structure, text) == int(expected)


def test_nesting_limit_is_as_stated(structure):
    assert "at most 99 levels" in section("The selection language")
    assert kxselect.CountSelection(structure, "(" * 99 + "water" + ")" * 99) == 6
    assert kxselect.CountSelection(structure, "not " * 99 + "water") == 41
    for deeper in ("(" * 100 + "water" + ")" * 100, "not " * 100 + "water"):
        with pytest.raises(ValueError):
            kxselect.CountSelection(structure, deeper)


def test_python_blocks_run_and_give_their_numbers(capsys):
    blocks = python_blocks()
    assert len(blocks) >= 3
    namespace = {}
    checked = 0
    cwd = os.getcwd()
    os.chdir(ROOT)
    try:
        for block in blocks:
            exec(compile(block, "README.md", "exec"), namespace)
            for line in block.splitlines():
                m = re.match(r"^(\S.*?)\s+#\s+(\d+)\s*$", line)
                if m and "=" not in m.group(1).split("(")[0]:
                    assert eval(m.group(1), namespace) == int(m.group(2)), line
                    checked += 1
    finally:
        os.chdir(cwd)
    assert checked >= 3
