"""What a screen reader gets from the live window, and the button pressed
through it: GTK over AT-SPI, Quorvel.exe through MSAA under Wine."""

import unittest

import accessibility
import front_ends
import x11
from harness import GameTest, ban_list, start_display, stop_display, wait_until

TITLE = "Quorvel - By Mendravik"
BUTTON = "Clear Ban List"
HINT = "Put this file in the BlockLand0002 Folder"
_bus = None


def setUpModule():
    global _bus
    start_display()
    if not front_ends.WINE:
        _bus = accessibility.Bus()


def tearDownModule():
    if _bus:
        _bus.stop()
    stop_display()


def expect(role, name="", text="", states=(), actions=(), children=()):
    return (role, name, text, frozenset(states), tuple(actions), tuple(children))


# The states a reader acts on; others (showing, sensitive...) are the toolkit's.
GTK_STATES = {"focused", "focusable", "editable", "modal"}
# The pictures are decoration, painted by the window, so nothing of them is
# there to read; the panel is the container the controls sit in; the hint is
# text that cannot be edited.
GTK_WINDOW = expect("frame", TITLE, children=[
    expect("panel", children=[
        expect("push button", BUTTON, states={"focusable", "focused"}, actions=["click"]),
        expect("text", text=HINT, states={"focusable"}, actions=["activate"]),
    ]),
])

# Wine's proxies report every control as a client and give no default action;
# Windows' own give the button its role and "Press". The children come in
# z-order, which is tab order; the window paints the pictures itself, so
# nothing unnamed is left to read.
WINE_STATES = {"focused", "focusable", "read-only", "unavailable", "invisible"}
WINE_WINDOW = expect("client", TITLE, states={"focusable"}, children=[
    expect("client", BUTTON, states={"focusable", "focused"}),
    expect("text", text=HINT, states={"focusable", "read-only"}),
])


def shape(node, checked):
    return expect(node.role, node.name, node.text, node.states & checked, node.actions,
                  [shape(child, checked) for child in node.children])


class AccessibilityTest(GameTest):
    def start_focused(self):
        """The program with its window active, as a user's desktop gives it."""
        env = None if front_ends.WINE else _bus.environment()
        program = self.start(env=env)
        x11.xdotool("windowfocus", "--sync", program.window)
        return program

    def main_window(self, program):
        if front_ends.WINE:
            return accessibility.msaa_tree(TITLE, front_ends.wine())
        frames = [node for node in _bus.tree(program.process.pid).children
                  if node.name == TITLE]
        self.assertEqual(len(frames), 1, "one main window")
        return frames[0]

    def test_tree_holds_the_button_and_the_hint_only(self):
        program = self.start_focused()
        expected, checked = ((WINE_WINDOW, WINE_STATES) if front_ends.WINE
                             else (GTK_WINDOW, GTK_STATES))
        observed = []

        def settled():  # the focus arrives a moment after the window
            observed[:] = [shape(self.main_window(program), checked)]
            return observed[0] == expected

        wait_until(settled, timeout=5)
        self.assertEqual(observed[0], expected)

    @unittest.skipIf(front_ends.WINE, "Wine's proxies implement no default action")
    def test_button_action_clears_the_list(self):
        self.make_server_folder(ban_list(3))
        program = self.start_focused()
        _bus.act(program.process.pid, "push button", BUTTON, "click")
        self.assert_cleared()
        self.assertIsNone(program.process.poll(), "the window stays after a success")


if __name__ == "__main__":
    unittest.main()
