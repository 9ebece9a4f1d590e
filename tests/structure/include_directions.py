#!/usr/bin/env python3
"""Fails when the code's includes do not run one way: between modules, between folders, and from
each folder to the layers its library links.

A module is the .h and .cpp of one name in a folder (door/key_wait.h and door/key_wait.cpp);
module A uses module B when a file of A includes "folder/B.h". Three rules, each finding printed
with the names it concerns, and the exit code 1 when there is any:
- modules include each other in no circle, in one folder or across folders;
- folders include each other in no circle, directly or round a loop (door/ -> door/line/ ->
  door/ is one even when no two modules of them include each other);
- with --layers, a folder includes only its own modules and those of the layers below it: the
  layers file (written by the build) has one line per folder, "folder: layer layer ...", the
  layers right below it, whose own layers lie below it too.

Usage: include_directions.py [--layers FILE] SOURCE_DIR FOLDER...   (each folder and all below it)
       include_directions.py --self-test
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


def all_modules(source_dir, roots):
    """Every module of the roots and the folders below them, named "folder/name"."""
    modules = {}
    for root in roots:
        for path, _, _ in os.walk(os.path.join(source_dir, root)):
            folder = os.path.relpath(path, source_dir)
            for stem, files in modules_of(path).items():
                modules[f'{folder}/{stem}'] = files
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


def folder_of(module):
    return os.path.dirname(module)


def folder_uses(graph):
    """For each folder, the other folders its modules include."""
    folders = {}
    for module, used in graph.items():
        others = folders.setdefault(folder_of(module), set())
        others.update(folder_of(other) for other in used if folder_of(other) != folder_of(module))
    return {folder: sorted(others) for folder, others in folders.items()}


def circles(graph):
    """The strongly connected parts of more than one node (Tarjan's algorithm)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for used in graph[node]:
            if used not in index:
                visit(used)
                low[node] = min(low[node], low[used])
            elif used in on_stack:
                low[node] = min(low[node], index[used])
        if low[node] == index[node]:
            part = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                part.append(member)
                if member == node:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    sys.setrecursionlimit(10000)
    for node in graph:
        if node not in index:
            visit(node)
    return found


def read_layers(path):
    """The layers file: each folder with the layers right below it."""
    layers = {}
    with open(path, encoding='utf-8') as file:
        for line in file:
            if ':' in line:
                folder, below = line.split(':', 1)
                layers[folder.strip()] = below.split()
    return layers


def layers_below(layers, folder):
    """Every layer below a folder, however far down."""
    below, waiting = set(), list(layers.get(folder, []))
    while waiting:
        layer = waiting.pop()
        if layer not in below:
            below.add(layer)
            waiting.extend(layers.get(layer, []))
    return below


def circle_findings(graph, what):
    """One finding per circle: its members, each with the members it includes."""
    findings = []
    for part in circles(graph):
        lines = [f'these {what} include each other in a circle:']
        lines += [f'  {node} -> {", ".join(u for u in graph[node] if u in part)}' for node in part]
        findings.append('\n'.join(lines))
    return findings


def layer_findings(graph, layers):
    """One finding per module that includes a module of a folder outside its folder's layers."""
    findings = []
    for module, used in sorted(graph.items()):
        folder = folder_of(module)
        if folder not in layers:
            continue
        allowed = layers_below(layers, folder) | {folder}
        outside = [other for other in used if folder_of(other) not in allowed]
        if outside:
            findings.append(f'{module} includes {", ".join(outside)}, which its folder {folder} '
                            f'does not lie on (its layers: {" ".join(sorted(allowed - {folder}))})')
    return findings


def findings_of(source_dir, roots, layers=None):
    graph = uses(all_modules(source_dir, roots))
    findings = circle_findings(graph, 'modules') + circle_findings(folder_uses(graph), 'folders')
    if layers is not None:
        findings += layer_findings(graph, layers)
    return findings


def self_test():
    """The checker itself: each kind of fault put in on purpose is found, and a tree that keeps
    the rules passes."""
    import tempfile
    one_way = {'a/x.h': '#include "b/y.h"', 'b/y.h': '#include "b/z.h"', 'b/z.cpp': ''}
    cases = [
        ('a circle in one folder', {'a/x.h': '#include "a/y.h"', 'a/y.cpp': '#include "a/x.h"'},
         None, 1),
        ('a circle across folders', {'a/x.h': '#include "b/y.h"', 'b/y.h': '#include "b/z.h"',
                                     'b/z.cpp': '#include "a/x.h"'}, None, 2),
        ('two folders that include each other', {'a/x.h': '#include "b/y.h"', 'b/y.h': '',
                                                 'b/z.cpp': '#include "a/w.h"', 'a/w.h': ''},
         None, 1),
        ('folders round a loop', {'a/x.h': '#include "b/y.h"', 'b/y.cpp': '#include "c/z.h"',
                                  'c/z.cpp': '#include "a/w.h"', 'a/w.h': ''}, None, 1),
        ('an include outside the layers', one_way, {'a': [], 'b': []}, 1),
        ('one way', one_way, None, 0),
        ('one way on its layers', one_way, {'a': ['b'], 'b': []}, 0),
    ]
    failures = 0
    for what, files, layers, expected in cases:
        with tempfile.TemporaryDirectory() as source_dir:
            for name, text in files.items():
                os.makedirs(os.path.join(source_dir, os.path.dirname(name)), exist_ok=True)
                with open(os.path.join(source_dir, name), 'w', encoding='utf-8') as file:
                    file.write(text + '\n')
            roots = sorted({name.split('/')[0] for name in files})
            found = findings_of(source_dir, roots, layers)
        if len(found) != expected:
            print(f'self-test "{what}": {len(found)} findings, {expected} expected')
            print('\n'.join(found))
            failures += 1
    return 1 if failures else 0


def main(arguments):
    arguments = arguments[1:]
    if arguments == ['--self-test']:
        return self_test()
    layers = None
    if arguments[:1] == ['--layers'] and len(arguments) >= 2:
        layers = read_layers(arguments[1])
        arguments = arguments[2:]
    if len(arguments) < 2:
        print(__doc__)
        return 2
    findings = findings_of(arguments[0], arguments[1:], layers)
    if findings:
        print('\n'.join(findings))
    return 1 if findings else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
