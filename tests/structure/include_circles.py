#!/usr/bin/env python3
"""Fails when the modules of one folder include each other in a circle.

A module is the .h and .cpp of one name in a folder (door/key_input.h and door/key_input.cpp);
module A uses module B when a file of A includes "folder/B.h". Dependencies between the files of
one folder must run one way: every circle found is printed, and the exit code is 1.

Usage: include_circles.py SOURCE_DIR FOLDER...   (each folder and every folder below it)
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


def uses(source_dir, folder, modules):
    """For each module, the modules of the same folder it includes."""
    graph = {}
    for module, files in modules.items():
        used = set()
        for path in files:
            with open(path, encoding='utf-8', errors='replace') as file:
                for included in INCLUDE.findall(file.read()):
                    directory, name = os.path.split(included)
                    stem = os.path.splitext(name)[0]
                    if directory == folder and stem in modules and stem != module:
                        used.add(stem)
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


def main(arguments):
    if len(arguments) < 3:
        print(__doc__)
        return 2
    source_dir = arguments[1]
    folders = []
    for root in arguments[2:]:
        for path, _, _ in os.walk(os.path.join(source_dir, root)):
            folders.append(os.path.relpath(path, source_dir))
    faults = 0
    for folder in sorted(folders):
        folder_path = os.path.join(source_dir, folder)
        modules = modules_of(folder_path)
        graph = uses(source_dir, folder, modules)
        for part in circles(graph):
            faults += 1
            print(f'{folder}/: these modules include each other in a circle:')
            for module in part:
                inside = [used for used in graph[module] if used in part]
                print(f'  {module} -> {", ".join(inside)}')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
