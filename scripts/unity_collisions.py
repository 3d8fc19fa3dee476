#!/usr/bin/python3
"""Lists the file-local names that would meet in one translation unit when a target's sources
compile in batches.

In a batch every source of the batch is one translation unit, so names of internal linkage stop
being private to their file: two definitions of one name are a compile error at best, and at
worst two functions of one name become one overload set and a call silently binds to the other
file's function. Reported, per target (a subsystem folder's library sources, or its tests):
  - a file-local name (in an anonymous namespace, `static` or `const` at namespace scope: function,
    type, alias, constant, unscoped enumerator) defined in more than one file;
  - a file-local function whose name another file of the target calls unqualified, so that the
    call may bind to it once both files share a batch;
  - a macro defined in a source file and not #undef'd there, which reaches every later file;
  - a `using namespace` at namespace scope of a source file (not inside a function or type),
    which changes name lookup in every later file, and a using-declaration of one simple name
    from two places, or of a name another file defines for itself.
Exits with status 1 when it reports anything. Needs universal-ctags.

    scripts/unity_collisions.py            # library targets
    scripts/unity_collisions.py --tests    # test targets as well
"""
import argparse
import collections
import json
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
NAMESPACE_KINDS = {None, "namespace"}
DEFINITION_KINDS = {"function", "prototype", "variable", "class", "struct", "union", "enum",
                    "typedef", "enumerator", "alias"}


def targets(with_tests):
    """(name, [sources]) per target, read from the kx_subsystem lines of the top CMakeLists.txt."""
    text = (ROOT / "CMakeLists.txt").read_text()
    found = []
    for name, folder in re.findall(r"^kx_subsystem\((\w+)\s+(\S+?)[\s)]", text, re.M):
        cpps = sorted((ROOT / folder).glob("*.cpp"))
        lib = [p for p in cpps if not p.name.endswith("_test.cpp")]
        found.append((name, lib))
        if with_tests:
            found.append((name + "_tests", [p for p in cpps if p.name.endswith("_test.cpp")]))
    return [(n, s) for n, s in found if len(s) > 1]


def tags(paths):
    out = subprocess.run(
        ["ctags", "--output-format=json", "--fields=+KzsSfeE", "--fields-C++=+{properties}", "--kinds-C++=+pUNA",
         "--language-force=C++", "-f", "-"] + [str(p) for p in paths],
        check=True, capture_output=True, text=True).stdout
    return [json.loads(line) for line in out.splitlines() if line.startswith("{")]


def strip_comments_and_strings(text):
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|R"(\w*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|'
                         r"'(?:\\.|[^'\\\n])*'", re.S)
    return pattern.sub(lambda m: "\n" * m.group(0).count("\n") if m.group(0)[0] == "/" else '""',
                       text)


def file_local(tag):
    """The name, qualified by its named namespaces, that a tag makes local to its file, or None.
    Names in a namespace of the file's own (the tests' file-stem namespaces) never meet another
    file's, so only the namespaces count, not the anonymous one around them."""
    scope = tag.get("scope", "")
    kind = tag["kind"]
    simple = tag["name"].split("::")[-1]
    if kind not in DEFINITION_KINDS or re.fullmatch(r"[A-Z0-9_]+", simple) and kind == "function":
        return None  # a macro invocation (TEST(...)) read as a function
    if kind == "enumerator":
        # An unscoped enumeration's values are names of the scope around it.
        if re.search(r"\benum\s+(class|struct)\b", tag.get("pattern", "")):
            return None
        scope = scope.rsplit("::", 1)[0] if "::" in scope else ""
    elif tag.get("scopeKind") not in NAMESPACE_KINDS:
        return None
    parts = scope.split("::") if scope else []
    named = "::".join([q for q in parts if not q.startswith("__anon")] + [simple])
    if parts and parts[-1].startswith("__anon"):
        return named
    if any(q.startswith("__anon") for q in parts):
        return None  # inside a type or function of an anonymous namespace
    props = tag.get("properties", "")
    if kind in ("function", "prototype") and "static" in props:
        return named
    if kind == "variable":
        line = tag.get("pattern", "")
        if "static" in props or (re.search(r"\b(const|constexpr)\b", line)
                                 and not re.search(r"\b(extern|inline)\b", line)):
            return named
    return None


def same_alias(name, files, all_tags):
    """Whether every file declares the name as the same alias, which may be declared again."""
    texts = set()
    for tag in all_tags:
        if file_local(tag) == name and pathlib.Path(tag["path"]).resolve() in files:
            if tag["kind"] not in ("typedef", "alias"):
                return False
            texts.add(" ".join(tag.get("pattern", "").split()))
    return len(texts) == 1


def using_at_namespace_scope(path, text):
    """Line numbers of using-directives and using-declarations outside any function or type."""
    found = []
    depth_kinds = []
    code = strip_comments_and_strings(text)
    line = 1
    pending = ""
    for token in re.finditer(r"[{};\n]|[^{};\n]+", code):
        t = token.group(0)
        if t == "\n":
            line += 1
            continue
        if t == "{":
            space = re.search(r"\bnamespace\b\s*([\w:]*)\s*$", pending)
            if space:
                depth_kinds.append(space.group(1) or "namespace")
            elif re.search(r'extern\s+""\s*$', pending):
                depth_kinds.append("namespace")
            else:
                depth_kinds.append(None)
            pending = ""
        elif t == "}":
            if depth_kinds:
                depth_kinds.pop()
            pending = ""
        elif t == ";":
            stmt = pending.strip()
            # Inside a namespace named after the file the directive reaches no other file.
            if all(depth_kinds) and path.stem not in depth_kinds and re.match(
                    r"using\s+(namespace\b|[\w:]*::)", stmt) and not re.match(
                    r"using\s+\w+\s*=", stmt):
                found.append((line - stmt.count("\n"), " ".join(stmt.split())))
            pending = ""
        else:
            pending += t
    return found


_enum_namespaces = None


def enum_namespaces():
    """Namespaces that the headers declare holding one unnamed enumeration and nothing else."""
    global _enum_namespaces
    if _enum_namespaces is None:
        pattern = re.compile(r"namespace\s+(\w+)\s*\{\s*enum\s*(?::\s*\w+\s*)?\{[^{}]*\}\s*;\s*\}")
        _enum_namespaces = set()
        for h in (ROOT / "src").rglob("*.h"):
            _enum_namespaces.update(pattern.findall(strip_comments_and_strings(h.read_text())))
    return _enum_namespaces


def report(name, sources):
    problems = []
    all_tags = tags(sources)
    local = collections.defaultdict(lambda: collections.defaultdict(set))  # name -> file -> kinds
    local_functions = collections.defaultdict(set)
    named = collections.defaultdict(set)  # simple name -> files that declare it in any scope
    for tag in all_tags:
        named[tag["name"].split("::")[-1]].add(pathlib.Path(tag["path"]).resolve())
        n = file_local(tag)
        if n is None or n.startswith("__anon"):
            continue
        path = pathlib.Path(tag["path"]).resolve()
        local[n][path].add(tag["kind"])
        if tag["kind"] in ("function", "prototype"):
            local_functions[n].add(path)
    for n, files in sorted(local.items()):
        if len(files) > 1 and not same_alias(n, files, all_tags):
            where = ", ".join(f"{p.name} ({'/'.join(sorted(k))})" for p, k in sorted(files.items()))
            problems.append(f"{name}: '{n}' is file-local in {where}")
    codes = {p: strip_comments_and_strings(p.read_text(errors="replace")) for p in sources}
    for n, defined_in in sorted(local_functions.items()):
        simple = n.split("::")[-1]
        call = re.compile(r"(?<![\w.>:])" + re.escape(simple) + r"\s*[(<{]")
        # A file that declares the name itself (a member, a local class) calls its own.
        users = [p for p in sources if p not in named[simple] and call.search(codes[p])]
        if users:
            problems.append(f"{name}: file-local function '{n}' of "
                            f"{', '.join(sorted(p.name for p in defined_in))} is also called in "
                            f"{', '.join(p.name for p in users)}")
    for p in sources:
        code = codes[p]
        undefs = set(re.findall(r"^\s*#\s*undef\s+(\w+)", code, re.M))
        for macro in re.findall(r"^\s*#\s*define\s+(\w+)", code, re.M):
            if macro not in undefs:
                problems.append(f"{name}: macro '{macro}' of {p.name} is not #undef'd")
    # A using-declaration reaches later files too, which matters only where one simple name is
    # brought from two places, or names something a file defines for itself.
    declared = collections.defaultdict(set)
    for p in sources:
        for line, stmt in using_at_namespace_scope(p, p.read_text(errors="replace")):
            if stmt.startswith("using namespace"):
                if stmt.rsplit("::", 1)[-1].split()[-1] in enum_namespaces():
                    continue  # enumerators only: a clash is a compile error, never a rebinding
                problems.append(f"{name}: '{stmt}' at namespace scope of {p.name}:{line}")
            else:
                declared[stmt.rsplit("::", 1)[-1]].add((stmt.split(None, 1)[1], p.name, line))
    for n, uses in sorted(declared.items()):
        if len({q for q, _, _ in uses}) > 1 or any(k.split("::")[-1] == n for k in local):
            where = ", ".join(f"{q} ({f}:{line})" for q, f, line in sorted(uses))
            problems.append(f"{name}: using-declarations of '{n}' differ: {where}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tests", action="store_true", help="check the test targets as well")
    parser.add_argument("target", nargs="*", help="target names (default: all)")
    args = parser.parse_args()
    problems = []
    for name, sources in targets(args.tests):
        if not args.target or name in args.target:
            problems += report(name, sources)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
