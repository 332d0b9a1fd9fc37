"""Prints, as JSON, what a screen reader finds of one application on the accessibility bus
of DBUS_SESSION_BUS_ADDRESS: every node below the application's windows, in tree order, with
its role, name, description, states, text (for nodes that have text) and the names of the
nodes that label it. Run with the
interpreter that has Debian's pyatspi; prints [] while the application is not registered.

    accessibility_tree.py <application name>"""

import json
import sys

import pyatspi


def state_names(node):
    return sorted(pyatspi.stateToString(state) for state in node.getState().getStates())


def labels_of(node):
    return [relation.getTarget(i).name for relation in node.getRelationSet()
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
            for i in range(relation.getNTargets())]


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def walk(node, found):
    found.append({"role": node.getRoleName(), "name": node.name,
                  "description": node.description, "states": state_names(node),
                  "text": text_of(node), "labelled_by": labels_of(node)})
    for child in node:
        walk(child, found)
    return found


def main(application):
    found = []
    for candidate in pyatspi.Registry.getDesktop(0):
        if candidate is not None and candidate.name == application:
            for window in candidate:
                walk(window, found)
    print(json.dumps(found))


if __name__ == "__main__":
    main(sys.argv[1])
