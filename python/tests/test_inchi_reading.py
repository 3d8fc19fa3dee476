"""InChI lines read through kxmolistream inside the interpreter: the library's parser runs in a
child process, which must survive texts that crash the library, leave no zombie or descriptor
behind, and work when the interpreter has threads."""

import re
import textwrap

import corvane.kxchem as kxchem

INCHI = 20
# Crashes the InChI library 1.03 (it writes past its tables and segfaults).
CRASH = "InChI=1S/2C2H4O2.Zn/c29*1-2(3)4;/h2*1H3,(H,3,4);/q;;+2/p-2"

HELPERS = textwrap.dedent('''
    import os
    import corvane.kxchem as kxchem

    def read(line):
        stream = kxchem.kxmolistream()
        stream.SetFormat(20)
        stream.openstring(line + "\\n")
        return [(m.NumAtoms(), m.GetTitle()) for m in stream]

    def children():
        """(pid, state) of this process's children."""
        out = []
        for task in os.listdir("/proc/self/task"):
            try:  # a thread or child may end between the listing and the read
                with open("/proc/self/task/%s/children" % task) as f:
                    pids = f.read().split()
            except FileNotFoundError:
                continue
            for pid in pids:
                try:
                    with open("/proc/%s/stat" % pid) as stat:
                        out.append((int(pid), stat.read().rsplit(")", 1)[1].split()[0]))
                except FileNotFoundError:
                    pass
        return out
''')


def read(line):
    stream = kxchem.kxmolistream()
    stream.SetFormat(INCHI)
    stream.openstring(line + "\n")
    return [(m.NumAtoms(), m.GetTitle()) for m in stream]


def test_inchi_lines_become_molecules():
    assert read("InChI=1S/C2H6O/c1-2-3/h3H,2H2,1H3 ethanol") == [(3, "ethanol")]
    assert read("InChI=1S/CH4/h1H4 AuxInfo=1/0/N:1/rA:1C/rB:/rC:;") == [(1, "")]
    assert read("garbage") == []


def test_a_text_that_crashes_the_library_reads_nothing_and_leaves_nothing_behind(python):
    done = python(HELPERS + textwrap.dedent('''
        assert read("InChI=1S/CH4/h1H4") == [(1, "")]
        first = children()
        descriptors = len(os.listdir("/proc/self/fd"))
        assert read(CRASH) == []
        assert children() == [], children()          # the dead child was reaped
        assert read("InChI=1S/CH4/h1H4") == [(1, "")]  # and a new one serves
        now = children()
        assert len(now) == 1 and now[0][1] != "Z" and now != first, (first, now)
        assert len(os.listdir("/proc/self/fd")) == descriptors
        print("ok")
    ''').replace("CRASH", repr(CRASH)))
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() == "ok"
    assert "KxParseInChI failed on '%s'" % CRASH in done.stderr
    assert re.search(r"the InChI library process ended on signal \d+ while reading the text", done.stderr)


def test_threads_read_alike_and_the_first_fork_may_come_from_any(python):
    done = python(HELPERS + textwrap.dedent('''
        import threading
        lines = ["InChI=1S/C3H7NO2/c1-2(4)3(5)6/h2H,4H2,1H3,(H,5,6)/t2-/m0/s1 alanine",
                 "InChI=1S/C4H8/c1-3-4-2/h3-4H,1-2H3/b4-3+ butene", "InChI=1S/CH4/h1H4",
                 "InChI=1S/C2H6OS/c1-4(2)3/h1-2H3 dmso"]
        stop = threading.Event()
        def busy():  # Python code running in another thread whenever a child is forked
            while not stop.wait(0.0005):
                sum(range(1000))
        results = {}
        def worker(n):
            results[n] = [read(line) for _ in range(5) for line in lines]
        spinner = threading.Thread(target=busy)
        spinner.start()
        threads = [threading.Thread(target=worker, args=(n,)) for n in range(4)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        stop.set()
        spinner.join()
        expected = [read(line) for line in lines] * 5
        assert all(results[n] == expected for n in range(4))
        assert expected[:4] == [[(6, "alanine")], [(4, "butene")], [(1, "")], [(4, "dmso")]], expected[:4]
        assert all(state != "Z" for _, state in children())
        print("ok")
    '''))
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() == "ok"
