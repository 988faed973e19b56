# What a screen reader needs beyond reading the rows: every control it finds named, a
# disabled control reported as not enabled, the pickers' choices chosen and the filter
# typed through their interfaces, a row's menu item pressed through its action, the
# keyboard keeping the current row in view in a place's list, and a progress bar whose
# value rises while a place searches. Run by screen_reader_test.py on the results
# screen once its own checks are done; `h` is that script (its finding helpers).
import os
import time

import pyatspi
from gi.repository import Atspi, GLib

# Roles a person acts on: each must have a name.
CONTROL_ROLES = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_COMBO_BOX,
                 pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_PAGE_TAB_LIST,
                 pyatspi.ROLE_LIST, pyatspi.ROLE_PROGRESS_BAR, pyatspi.ROLE_MENU_ITEM,
                 pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_DIALOG,
                 pyatspi.ROLE_ALERT)


def walk_all(acc):
    # Hidden items too: the focused row is looked for wherever it is.
    yield acc
    try:
        acc.clearCache()
        kids = [acc.getChildAtIndex(i) for i in range(acc.childCount)]
    except Exception:
        return
    for child in kids:
        if child is not None:
            yield from walk_all(child)


def find_prefixed(app, h, role, prefix):
    return next((a for a in h.find_all(app, role) if a.name.startswith(prefix)), None)


def every_shown_control_is_named(app, h, where):
    for acc in h.walk(app):
        try:
            role = acc.getRole()
            if role in CONTROL_ROLES and not acc.name.strip():
                h.fail("%s: a %s without a name (described as %r)" % (where, acc.getRoleName(), acc.description))
        except Exception:
            continue


def enabled(acc):
    acc.clearCache()  # read afresh: a state may change without an event
    s = acc.getState()
    return s.contains(pyatspi.STATE_ENABLED) or s.contains(pyatspi.STATE_SENSITIVE)


def a_disabled_delete_is_not_enabled(app, h):
    # Nothing is ticked after the rescan: "Delete" is disabled, and says so.
    delete = h.wait_for("the Delete button", lambda: h.find(app, pyatspi.ROLE_PUSH_BUTTON, "Delete"))
    h.wait_for("Delete to be reported disabled", lambda: not enabled(delete))


def row_names(app, h):
    return [r.name for r in h.find_all(app, pyatspi.ROLE_CHECK_BOX)]


def a_sort_order_is_chosen_through_its_choices(app, h):
    picker = h.wait_for("the sort picker", lambda: h.find(app, pyatspi.ROLE_COMBO_BOX, "Sort by"))
    for acc in h.walk(picker):
        if acc.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
            h.fail("the sort picker holds an editable text %r" % acc.name)
    choices = [acc for acc in h.walk(picker) if acc.getRole() == pyatspi.ROLE_MENU_ITEM]
    names = [c.name for c in choices]
    if names != ["Size", "Name"]:
        h.fail("the sort picker offers %r" % names)
    if not choices[0].getState().contains(pyatspi.STATE_CHECKED):
        h.fail("Size is not the checked choice before anything was chosen")
    h.do_action(choices[1], "Press")
    h.wait_for("the rows in name order", lambda: (lambda n: len(n) >= 2 and n == sorted(n, key=str.lower))(
        row_names(app, h)))
    h.wait_for("Name to be the checked choice", lambda: choices[1].getState().contains(pyatspi.STATE_CHECKED))
    if picker.description != "Name":
        h.fail("the sort picker says %r after choosing Name" % picker.description)
    # And back, so what follows sees the rows as before.
    h.do_action(choices[0], "Press")
    h.wait_for("Size to be the checked choice", lambda: choices[0].getState().contains(pyatspi.STATE_CHECKED))


def the_when_deleting_picker_offers_its_choices(app, h):
    picker = h.wait_for("the When deleting picker", lambda: h.find(app, pyatspi.ROLE_COMBO_BOX, "When deleting"))
    names = [acc.name for acc in h.walk(picker) if acc.getRole() == pyatspi.ROLE_MENU_ITEM]
    if names != ["Delete at once", "Move to the Trash"]:
        h.fail("the When deleting picker offers %r" % names)
    for acc in h.walk(picker):
        if acc.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
            h.fail("the When deleting picker holds an editable text %r" % acc.name)


def a_filter_is_typed_through_the_field(app, h):
    field = h.wait_for("the filter field", lambda: h.find(app, pyatspi.ROLE_TEXT, "Filter leftovers by name"))
    try:
        editable = field.queryEditableText()
    except NotImplementedError:
        h.fail("the filter field has no editable-text interface")
    before = row_names(app, h)
    wanted = [n for n in before if "discord" in n.lower()]
    if not wanted:
        h.fail("no row to filter for among %r" % before)
    if not editable.setTextContents("discord"):
        h.fail("the filter field refused its text")
    h.wait_for("only the matching rows", lambda: row_names(app, h) == wanted)
    editable.setTextContents("")
    h.wait_for("every row again", lambda: sorted(row_names(app, h)) == sorted(before))


def focus_window(app, h, acc):
    # Keys go where the pointer is (no window manager): put it on the item first.
    ext = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    Atspi.generate_mouse_event(ext.x + ext.width // 2, ext.y + min(ext.height // 2, 20), "abs")
    time.sleep(0.2)


# X key symbols of the keys pressed here.
KEYSYMS = {"Home": 0xff50, "Down": 0xff54, "Menu": 0xff67}


def key(name):
    Atspi.generate_keyboard_event(KEYSYMS[name], None, Atspi.KeySynthType.SYM)
    time.sleep(0.05)


def always_keep_is_pressed_through_its_action(app, h, home):
    rows = h.wait_for("rows to keep", lambda: h.find_all(app, pyatspi.ROLE_CHECK_BOX))
    row = rows[0]
    name = row.name
    lst = h.find(app, pyatspi.ROLE_LIST, "Leftovers")
    if lst is None:
        h.fail("the leftovers list is not in the tree")
    focus_window(app, h, lst)
    lst.queryComponent().grabFocus()
    h.wait_for("the rows to have the focus", lambda: lst.getState().contains(pyatspi.STATE_FOCUSED))
    key("Home")
    # The menu key opens the current row's menu; a key lost before the keyboard reached
    # the window is sent again (or the row right-clicked), after a pause long enough for
    # a menu to show.
    item = None
    for attempt in range(6):
        if attempt % 2 == 0:
            key("Menu")
        else:  # or the pointer's way to the same menu: a right click on the row
            ext = row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            Atspi.generate_mouse_event(ext.x + ext.width // 2, ext.y + ext.height // 2, "b3c")
        end = time.time() + 3
        while time.time() < end and item is None:
            item = h.find(app, pyatspi.ROLE_MENU_ITEM, "Always Keep")
            time.sleep(0.1)
        if item is not None:
            break
        focus_window(app, h, lst)
        lst.queryComponent().grabFocus()
    if item is None:
        h.fail("the row's menu did not open with the Menu key")
    pickers = ("Size", "Name", "Delete at once", "Move to the Trash")
    items = [m.name for m in h.find_all(app, pyatspi.ROLE_MENU_ITEM) if m.name not in pickers]
    if len(items) != 2 or not all(items):
        h.fail("the row's menu holds %r (showing the row, and Always Keep)" % items)
    h.do_action(item, "Press")
    h.wait_for("%s to leave the rows" % name, lambda: name not in row_names(app, h))
    if not os.path.exists(os.path.join(home, "Library")):
        h.fail("keeping deleted something")


def in_cleanup_down_keeps_the_current_row_showing(app, h):
    cleanup = h.wait_for("the Cleanup tab", lambda: find_prefixed(app, h, pyatspi.ROLE_PAGE_TAB, "Cleanup"))
    h.do_action(cleanup, "Press")
    h.wait_for("Cleanup to be the selected tab", lambda: cleanup.getState().contains(pyatspi.STATE_SELECTED))
    lst = h.wait_for("the cleanup list", lambda: h.find(app, pyatspi.ROLE_LIST, "Cleanup"))
    h.wait_for("the cleanup rows", lambda: len(h.find_all(lst, pyatspi.ROLE_CHECK_BOX)) >= 3)
    focus_window(app, h, lst)
    lst.queryComponent().grabFocus()
    h.wait_for("the cleanup rows to have the focus", lambda: lst.getState().contains(pyatspi.STATE_FOCUSED))
    key("Home")
    h.wait_for("the first row to be focused", lambda: any(
        a.getRole() == pyatspi.ROLE_CHECK_BOX and a.getState().contains(pyatspi.STATE_FOCUSED) for a in walk_all(lst)))
    for _ in range(30):
        key("Down")

    def focused_row():
        for acc in walk_all(lst):
            try:
                if acc.getRole() == pyatspi.ROLE_CHECK_BOX and acc.getState().contains(pyatspi.STATE_FOCUSED):
                    return acc
            except Exception:
                continue
        return None
    row = h.wait_for("a focused row after 30 × Down", focused_row)
    time.sleep(0.3)
    s = row.getState()
    if not (s.contains(pyatspi.STATE_SHOWING) and s.contains(pyatspi.STATE_VISIBLE)):
        h.fail("after 30 × Down the focused row %r is not showing" % row.name)
    return cleanup


def the_progress_bar_rises_while_cleanup_searches(app, h):
    place = h.wait_for("the Cleanup place", lambda: h.find(app, pyatspi.ROLE_HEADING, "Cleanup"))
    refresh = h.wait_for("Cleanup's Refresh", lambda: h.find(app, pyatspi.ROLE_PUSH_BUTTON, "Refresh"))
    # The place's progress bar is in the tree, hidden, before its search: read it from the
    # first moment, as a screen reader following it would.
    bars = [a for a in walk_all(place.parent) if a.getRole() == pyatspi.ROLE_PROGRESS_BAR]
    if not bars:
        h.fail("the Cleanup place has no progress bar")
    # What a screen reader hears: each value the bar announces (a fast search may show
    # the bar for less time than one round of reading takes), and what reading finds.
    heard = []

    def on_value(event):
        try:
            if event.source.getRole() == pyatspi.ROLE_PROGRESS_BAR:
                value = event.any_data  # the value announced, else the value now
                heard.append(float(value) if isinstance(value, (int, float)) else event.source.queryValue().currentValue)
        except Exception:
            pass
    listener = Atspi.EventListener.new(on_value)
    listener.register("object:property-change:accessible-value")
    context = GLib.MainContext.default()
    h.do_action(refresh, "Press")
    seen = []
    started = False
    end = time.time() + 60
    while time.time() < end:
        while context.pending():
            context.iteration(False)
        for bar in bars:
            try:
                bar.clearCache()
                showing = bar.getState().contains(pyatspi.STATE_SHOWING)
            except Exception:
                continue
            if not showing:
                continue
            started = True
            if not bar.name:
                h.fail("the searching progress bar has no name")
            try:
                value = bar.queryValue().currentValue
            except NotImplementedError:
                h.fail("the searching progress bar has no value")
            except Exception:
                continue
            if not seen or value != seen[-1]:
                seen.append(value)
        # Done once the bar has come and gone (a search quicker than a round of reading
        # is known by what the bar announced).
        if (started or heard) and not any(b.getState().contains(pyatspi.STATE_SHOWING) for b in bars):
            break
    while context.pending():
        context.iteration(False)
    listener.deregister("object:property-change:accessible-value")
    del place
    if not started and not heard:
        h.fail("the searching progress bar never showed")

    def rises(values):
        values = [v for i, v in enumerate(values) if i == 0 or v != values[i - 1]]
        return len(values) >= 2 and values == sorted(values) and values[-1] > values[0]
    if not (rises(seen) or rises(heard)):
        h.fail("the progress bar's value did not rise during the search: read %r, heard %r" % (seen, heard))


def place_titles_and_the_tab_list(app, h):
    tabs = h.wait_for("the places", lambda: h.find(app, pyatspi.ROLE_PAGE_TAB_LIST, "Places"))
    names = [t.name for t in h.walk(tabs) if t.getRole() == pyatspi.ROLE_PAGE_TAB]
    if len(names) != 3:
        h.fail("the places list holds %r" % names)
    selected = [t.name for t in h.walk(tabs) if t.getRole() == pyatspi.ROLE_PAGE_TAB
                and t.getState().contains(pyatspi.STATE_SELECTED)]
    if len(selected) != 1:
        h.fail("selected places: %r" % selected)


def run(app, home, h):
    every_shown_control_is_named(app, h, "the results")
    a_disabled_delete_is_not_enabled(app, h)
    place_titles_and_the_tab_list(app, h)
    the_when_deleting_picker_offers_its_choices(app, h)
    a_sort_order_is_chosen_through_its_choices(app, h)
    a_filter_is_typed_through_the_field(app, h)
    always_keep_is_pressed_through_its_action(app, h, home)
    in_cleanup_down_keeps_the_current_row_showing(app, h)
    every_shown_control_is_named(app, h, "Cleanup")
    if not h.find(app, pyatspi.ROLE_HEADING, "Cleanup"):
        h.fail("the Cleanup place's title is not in the tree")
    the_progress_bar_rises_while_cleanup_searches(app, h)
    print("screen reader test: access checks passed")
