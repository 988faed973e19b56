# The window as a screen reader reads it: drives a running relikto only through the
# desktop's accessibility bus (AT-SPI), as Orca would, and checks the disk afterwards.
#
#   /usr/bin/python3 screen_reader_test.py PID HOME_ON_HOST
#
# PID is the relikto process to read; HOME_ON_HOST the host folder of the volume's home.
# Grants the three folders by pressing each card's button and the folder dialog's
# confirm button by name, finds the rows as check boxes by name, reads their
# descriptions, ticks two through the action interface, presses "Delete" and checks
# that exactly those two folders are gone. Exits non-zero with a message on the first
# thing that is not as a screen reader needs it.
import os
import sys
import time

import pyatspi
from gi.repository import Atspi

TIMEOUT = 30
APP = None


def fail(message):
    print("screen reader test: FAILED: " + message, file=sys.stderr)
    if APP is not None:
        print("what is showing:", file=sys.stderr)
        for acc, depth in walk_with_depth(APP):
            print("  " * depth + "%s %r %r" % (acc.getRoleName(), acc.name, acc.description), file=sys.stderr)
    sys.exit(1)


def walk_with_depth(acc, depth=0):
    yield acc, depth
    for child in children(acc):
        yield from walk_with_depth(child, depth + 1)


def wait_for(what, condition, timeout=TIMEOUT):
    end = time.time() + timeout
    while time.time() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    fail("timed out waiting for " + what)


def states(acc):
    return acc.getState()


def shown(acc):
    # Hidden items (pooled rows, other screens) stay in the tree: only what is showing counts.
    try:
        s = states(acc)
        return s.contains(pyatspi.STATE_SHOWING) and s.contains(pyatspi.STATE_VISIBLE)
    except Exception:
        return False


def children(acc):
    # Items may go away while we read them (a screen changing): what is gone is not shown.
    try:
        acc.clearCache()
        found = [acc.getChildAtIndex(i) for i in range(acc.childCount)]
    except Exception:
        return []
    return [child for child in found if child is not None and shown(child)]


def walk(acc):
    yield acc
    for child in children(acc):
        yield from walk(child)


def find_all(app, role, name=None):
    found = []
    for acc in walk(app):
        try:
            if acc.getRole() == role and (name is None or acc.name == name):
                found.append(acc)
        except Exception:
            continue
    return found


def find(app, role, name=None):
    found = find_all(app, role, name)
    return found[0] if found else None


def do_action(acc, wanted):
    action = acc.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for i, n in enumerate(names):
        if n.lower() == wanted.lower():
            if not action.doAction(i):
                fail("%r refused its %s action" % (acc.name, wanted))
            return
    fail("%r has no %s action, only %s" % (acc.name, wanted, names))


def the_application(pid):
    def look():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                continue
        return None
    return wait_for("relikto on the accessibility bus", look)


def main():
    pid, home = int(sys.argv[1]), sys.argv[2]
    global APP
    app = APP = the_application(pid)

    # The permission screen: each card a named group with its state, each button named
    # by what it grants; the folder dialog's confirm button grants the folder it opened at.
    for title in ("Library", "Home Folder", "Applications"):
        card = wait_for("the %s card" % title, lambda: find(app, pyatspi.ROLE_PANEL, title + ", not granted"))
        if not card.description:
            fail("the %s card has no description" % title)
        button = wait_for("its button", lambda: find(app, pyatspi.ROLE_PUSH_BUTTON, "Grant access to " + title))
        do_action(button, "Press")
        confirm = wait_for("the folder dialog", lambda: find(app, pyatspi.ROLE_PUSH_BUTTON, "Grant Access"))
        do_action(confirm, "Press")
        wait_for("the %s card to say granted" % title, lambda: find(app, pyatspi.ROLE_PANEL, title + ", granted")
                 or find(app, pyatspi.ROLE_CHECK_BOX))

    # The results: the search field is named, every row is a check box named by its item.
    wait_for("the rows", lambda: len(find_all(app, pyatspi.ROLE_CHECK_BOX)) >= 3)
    if not find(app, pyatspi.ROLE_TEXT, "Filter leftovers by name"):
        fail("the search field is not named")
    rows = {row.name: row for row in find_all(app, pyatspi.ROLE_CHECK_BOX)}
    for name in ("org.videolan.vlc", "com.example.OldEditor"):
        if name not in rows:
            fail("no check box named %s among %s" % (name, sorted(rows)))
    vlc, editor = rows["org.videolan.vlc"], rows["com.example.OldEditor"]
    for row, path in ((vlc, "/Users/demo/Library/Caches/org.videolan.vlc"),
                      (editor, "/Users/demo/Library/Containers/com.example.OldEditor")):
        if path not in row.description or "last changed" not in row.description:
            fail("%s is described as %r" % (row.name, row.description))
        if states(row).contains(pyatspi.STATE_CHECKED):
            fail("%s is ticked before anyone ticked it" % row.name)
    size_buttons = [b.name for b in find_all(app, pyatspi.ROLE_PUSH_BUTTON)
                    if b.name.startswith("Show org.videolan.vlc in the file manager, ")]
    if not size_buttons:
        fail("the size button of org.videolan.vlc does not say what it does")

    # Tick two rows through the action interface; the tick is their checked state.
    for row in (vlc, editor):
        do_action(row, "Toggle")
        wait_for("%s to be checked" % row.name, lambda: states(row).contains(pyatspi.STATE_CHECKED))
    delete = wait_for("an enabled Delete button",
                      lambda: next((b for b in find_all(app, pyatspi.ROLE_PUSH_BUTTON, "Delete")
                                    if states(b).contains(pyatspi.STATE_ENABLED)), None))
    do_action(delete, "Press")

    # The rows come back without the two, and the disk agrees.
    wait_for("the rows after deleting",
             lambda: (lambda names: len(names) >= 2 and "org.videolan.vlc" not in names
                      and "com.example.OldEditor" not in names)(
                 [r.name for r in find_all(app, pyatspi.ROLE_CHECK_BOX)]))
    for gone in ("Library/Caches/org.videolan.vlc", "Library/Containers/com.example.OldEditor"):
        if os.path.exists(os.path.join(home, gone)):
            fail(gone + " is still on disk")
    for kept in ("Library/Caches/com.hnc.Discord", "Library/Caches/com.getdropbox.dropbox"):
        if not os.path.exists(os.path.join(home, kept)):
            fail(kept + " was deleted though nobody ticked it")

    # The rest of what a screen reader needs (names, states, pickers, filter, menus,
    # keys, progress): its own file.
    import screen_reader_access
    screen_reader_access.run(app, home, sys.modules[__name__])
    print("screen reader test: passed")


if __name__ == "__main__":
    main()
