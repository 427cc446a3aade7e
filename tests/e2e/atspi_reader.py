"""Reads one program's accessibility tree over AT-SPI, as a screen reader does,
and prints it as JSON; or does the named action of the object with the given
role and name. Run as a child of the tests, so a stuck bus cannot hang them.

    atspi_reader.py tree PID
    atspi_reader.py act PID ROLE NAME ACTION
"""

import json
import sys
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

warnings.simplefilter("ignore", DeprecationWarning)
STATES = {state.value_nick: state for state in Atspi.StateType.__enum_values__.values()}
# The roles the tests name, by the role itself: AT-SPI renames some (2.56 says
# "button" for a push button), the role stays.
ROLES = {"frame": Atspi.Role.FRAME, "alert": Atspi.Role.ALERT, "panel": Atspi.Role.PANEL,
         "push button": Atspi.Role.PUSH_BUTTON, "text": Atspi.Role.TEXT}


def role(accessible):
    found = accessible.get_role()
    return next((name for name, known in ROLES.items() if known == found), f"role {int(found)}")


def node(accessible):
    interfaces = accessible.get_interfaces()
    states = accessible.get_state_set()
    text = None
    if "Text" in interfaces:
        text = Atspi.Text.get_text(accessible, 0, Atspi.Text.get_character_count(accessible))
    actions = []
    if "Action" in interfaces:
        actions = [Atspi.Action.get_action_name(accessible, i)
                   for i in range(Atspi.Action.get_n_actions(accessible))]
    return {
        "role": role(accessible),
        "name": accessible.get_name(),
        "text": text,
        "states": sorted(nick for nick, state in STATES.items() if states.contains(state)),
        "actions": actions,
        "children": [node(accessible.get_child_at_index(i))
                     for i in range(accessible.get_child_count())],
    }


def application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def find(accessible, role_name, name):
    if accessible.get_role() == ROLES[role_name] and accessible.get_name() == name:
        return accessible
    for i in range(accessible.get_child_count()):
        found = find(accessible.get_child_at_index(i), role_name, name)
        if found is not None:
            return found
    return None


def main(command, pid, *args):
    app = application(int(pid))
    if app is None:
        sys.exit("the program is not on the accessibility bus")
    if command == "tree":
        json.dump(node(app), sys.stdout)
        return
    role_name, name, action = args
    target = find(app, role_name, name)
    if target is None:
        sys.exit(f"no {role_name} named {name!r}")
    names = [Atspi.Action.get_action_name(target, i)
             for i in range(Atspi.Action.get_n_actions(target))]
    Atspi.Action.do_action(target, names.index(action))


if __name__ == "__main__":
    main(*sys.argv[1:])
