#!/usr/bin/env python3
"""The client's layering check.

Reads every client folder's includes ("client/<folder>/...") and the qb_client_<folder>
libraries its CMakeLists.txt links, and fails when an edge goes to a folder of the same or a
higher layer (features may not use one another either) or when the edges form a cycle.

Each finding is one line:
    upward include: client/<from>/<file>:<line> includes client/<to>/<header> (<from> is layer N, <to> is layer M)
    upward link: client/<from>/CMakeLists.txt links qb_client_<to> (...)
    cycle: a -> b -> a
    unknown folder: client/<name> has no layer (add it to LAYERS)
Usage: check-layers.py [repository root]
"""
import os
import re
import sys

# Lower numbers are lower layers. A folder may use folders of strictly lower layers only.
LAYERS = {
    "time": 1,
    "text": 2,
    "backend": 3,
    "shell": 4,
    "scene": 5,
    # the features: each uses the layers below, never another feature
    "account": 6, "game": 6, "lobby": 6, "push": 6, "tutorial": 6, "admin": 6,
    "social": 6, "achievements": 6, "leaderboards": 6, "profile": 6, "media": 6, "native": 6,
    "app": 9,
}
LAYER_NAMES = {1: "time", 2: "text", 3: "backend", 4: "shell", 5: "scene", 6: "feature", 9: "app"}

INCLUDE = re.compile(r'^\s*#\s*include\s*"client/([A-Za-z0-9_]+)/([^"]+)"')
LINK = re.compile(r'\bqb_client_([A-Za-z0-9_]+)\b')


def describe(folder):
    layer = LAYERS.get(folder)
    return f"{folder} is layer {layer} ({LAYER_NAMES.get(layer, '?')})" if layer else f"{folder} has no layer"


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    client = os.path.join(root, "client")
    folders = sorted(d for d in os.listdir(client)
                     if os.path.isfile(os.path.join(client, d, "CMakeLists.txt")))
    problems = []
    edges = {}  # folder -> set of folders it uses

    for folder in folders:
        if folder not in LAYERS:
            problems.append(f"unknown folder: client/{folder} has no layer; add it to LAYERS in scripts/check-layers.py")
            continue
        base = os.path.join(client, folder)
        for dirpath, _, files in os.walk(base):
            for name in sorted(files):
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root)
                if name == "CMakeLists.txt":
                    with open(path, encoding="utf-8") as f:
                        text = re.sub(r"#[^\n]*", "", f.read())
                    m = re.search(r"quibbix_folder_library\s*\(\s*qb_client_([A-Za-z0-9_]+)", text)
                    own = m.group(1) if m else folder
                    for target in sorted(set(LINK.findall(text))):
                        if target == own:
                            continue
                        edges.setdefault(folder, set()).add(target)
                        if target in LAYERS and LAYERS[target] >= LAYERS[folder]:
                            problems.append(f"upward link: {rel} links qb_client_{target} "
                                            f"({describe(folder)}, {describe(target)})")
                    continue
                if not name.endswith((".h", ".cpp")):
                    continue
                with open(path, encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m or m.group(1) == folder:
                            continue
                        target = m.group(1)
                        edges.setdefault(folder, set()).add(target)
                        if target not in LAYERS:
                            problems.append(f"unknown folder: {rel}:{number} includes client/{target}/{m.group(2)}")
                        elif LAYERS[target] >= LAYERS[folder]:
                            problems.append(f"upward include: {rel}:{number} includes client/{target}/{m.group(2)} "
                                            f"({describe(folder)}, {describe(target)})")

    # Cycles (also those an unknown folder would hide).
    state = {}
    stack = []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 1:
                cycle = stack[stack.index(nxt):] + [nxt]
                problems.append("cycle: " + " -> ".join(cycle))
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[node] = 2

    for folder in folders:
        if folder not in state:
            visit(folder)

    for p in problems:
        print(p)
    if problems:
        print(f"layering check: {len(problems)} problem(s); a folder may use only folders of a lower layer "
              "(see docs/architecture.md)")
        return 1
    print(f"layering check: {len(folders)} client folders, every edge goes down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
