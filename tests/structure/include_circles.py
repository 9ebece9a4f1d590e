#!/usr/bin/env python3
"""Fails when modules include each other in a circle, in one folder or across folders.

A module is the .h and .cpp of one name in a folder (door/key_wait.h and door/key_wait.cpp);
module A uses module B when a file of A includes "folder/B.h". Dependencies between modules must
run one way, also between modules of different folders (door/door_start -> door/monitor/...
-> door/wait_companion is no circle; back to door/door_start would be one): every circle found is
printed with the folders of its modules, and the exit code is 1.

Usage: include_circles.py SOURCE_DIR FOLDER...   (each folder and every folder below it)
       include_circles.py --self-test
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def modules_of(folder_path):
    """The module names of a folder, each with its files."""
    modules = {}
    for name in sorted(os.listdir(folder_path)):
        stem, extension = os.path.splitext(name)
        if extension in ('.h', '.cpp'):
            modules.setdefault(stem, []).append(os.path.join(folder_path, name))
    return modules


def uses(modules):
    """For each module ("folder/name"), the modules it includes, of any folder looked at."""
    graph = {}
    for module, files in modules.items():
        used = set()
        for path in files:
            with open(path, encoding='utf-8', errors='replace') as file:
                for included in INCLUDE.findall(file.read()):
                    other = os.path.splitext(included)[0]
                    if other in modules and other != module:
                        used.add(other)
        graph[module] = sorted(used)
    return graph


def circles(graph):
    """The strongly connected parts of more than one module (Tarjan's algorithm)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(module):
        index[module] = low[module] = counter[0]
        counter[0] += 1
        stack.append(module)
        on_stack.add(module)
        for used in graph[module]:
            if used not in index:
                visit(used)
                low[module] = min(low[module], low[used])
            elif used in on_stack:
                low[module] = min(low[module], index[used])
        if low[module] == index[module]:
            part = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                part.append(member)
                if member == module:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    sys.setrecursionlimit(10000)
    for module in graph:
        if module not in index:
            visit(module)
    return found


def all_modules(source_dir, roots):
    """Every module of the roots and the folders below them, named "folder/name"."""
    modules = {}
    for root in roots:
        for path, _, _ in os.walk(os.path.join(source_dir, root)):
            folder = os.path.relpath(path, source_dir)
            for stem, files in modules_of(path).items():
                modules[f'{folder}/{stem}'] = files
    return modules


def report(graph):
    """Prints every circle of the graph; the number of circles."""
    found = circles(graph)
    for part in found:
        print('these modules include each other in a circle:')
        for module in part:
            inside = [used for used in graph[module] if used in part]
            print(f'  {module} -> {", ".join(inside)}')
    return len(found)


def self_test():
    """The checker itself: a circle in one folder and one across folders are found, a one-way
    chain across folders is not."""
    import tempfile
    cases = [
        ('one folder', {'a/x.h': '#include "a/y.h"', 'a/y.cpp': '#include "a/x.h"'}, 1),
        ('across folders', {'a/x.h': '#include "b/y.h"', 'b/y.h': '#include "b/z.h"',
                            'b/z.cpp': '#include "a/x.h"'}, 1),
        ('one way', {'a/x.h': '#include "b/y.h"', 'b/y.h': '#include "b/z.h"', 'b/z.cpp': ''}, 0),
    ]
    failures = 0
    for what, files, expected in cases:
        with tempfile.TemporaryDirectory() as source_dir:
            for name, text in files.items():
                os.makedirs(os.path.join(source_dir, os.path.dirname(name)), exist_ok=True)
                with open(os.path.join(source_dir, name), 'w', encoding='utf-8') as file:
                    file.write(text + '\n')
            found = len(circles(uses(all_modules(source_dir, ['a', 'b']))))
        if found != expected:
            print(f'self-test "{what}": {found} circles found, {expected} expected')
            failures += 1
    return 1 if failures else 0


def main(arguments):
    if len(arguments) < 3 and arguments[1:] != ['--self-test']:
        print(__doc__)
        return 2
    if arguments[1:] == ['--self-test']:
        return self_test()
    graph = uses(all_modules(arguments[1], arguments[2:]))
    return 1 if report(graph) else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
