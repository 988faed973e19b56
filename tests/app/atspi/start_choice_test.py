# The start choice as a person meets it, read through the accessibility bus: relikto was
# started without --root or --home, HOME points elsewhere, and the Mac volumes are
# mounted under WORK/media (see run-start-choice-test).
#
#   /usr/bin/python3 start_choice_test.py PID PHASE WORK
#
# one:    "MacDisk" (one user, demo) -> the cards ask for demo's folders -> the rows.
# two:    "TwoUsers" -> asks whose home (ann, bo; not Shared) -> bo's folders are asked for.
# noapps: "NoApps" -> the Applications card says it is not on this volume, the search goes
#         on without it, and the row carries the caution.
# empty:  "Empty" -> "Nothing left behind" with Refresh; a remnant made afterwards is
#         found by F5.
# folder: "Choose a folder…" opens where disks are mounted (/media/<user>, else /mnt),
#         shows the path and goes up; a second opening is the same; choosing a folder
#         without a Mac volume says so each time.
# roottwo: started with --root on the two-user volume and no --home: the start choice
#         asks whose home at once.
# unmount: "Leaving" (one user, dee) -> its rows; then it is unmounted lazily (umount -l)
#         while they are shown -> the window is back at the start choice, saying the
#         volume is no longer mounted, and offers "Leaving" no more.
# With RELIKTO_SCREENSHOTS set, each state is grabbed there (import -window root).
import os
import subprocess
import sys

import pyatspi

import screen_reader_test as sr


def screenshot(name):
    folder = os.environ.get("RELIKTO_SCREENSHOTS")
    if folder:
        subprocess.run(["import", "-window", "root", os.path.join(folder, name + ".png")], check=False)


def press(app, name, what=None):
    button = sr.wait_for(what or ("the button " + name), lambda: sr.find(app, pyatspi.ROLE_PUSH_BUTTON, name))
    sr.do_action(button, "Press")


def grant(app, title, expected_path):
    # The folder dialog opens at the folder the card asks for, shown as a volume path.
    press(app, "Grant access to " + title)
    sr.wait_for("the folder dialog at " + expected_path,
                lambda: any(acc.description == expected_path for acc in sr.walk(app)))
    press(app, "Grant Access", "the folder dialog's confirm button")
    sr.wait_for("the %s card to say granted" % title,
                lambda: sr.find(app, pyatspi.ROLE_PANEL, title + ", granted") or sr.find(app, pyatspi.ROLE_PAGE_TAB_LIST))


def choose_volume(app, name):
    sr.wait_for("the start choice", lambda: sr.find(app, pyatspi.ROLE_HEADING, "What should Relikto clean?"))
    screenshot("start-choice-" + name)
    press(app, name, "the volume " + name + " in the start choice")


def phase_one(app):
    choose_volume(app, "MacDisk")
    for title, path in (("Library", "/Users/demo/Library"), ("Home Folder", "/Users/demo"),
                        ("Applications", "/Applications")):
        sr.wait_for("the %s card" % title, lambda: sr.find(app, pyatspi.ROLE_PANEL, title + ", not granted"))
        grant(app, title, path)
    sr.wait_for("the rows", lambda: len(sr.find_all(app, pyatspi.ROLE_CHECK_BOX)) >= 3)
    rows = {row.name: row for row in sr.find_all(app, pyatspi.ROLE_CHECK_BOX)}
    if "org.videolan.vlc" not in rows:
        sr.fail("demo's remnants are not listed: %s" % sorted(rows))
    if "/Users/demo/Library/Caches/org.videolan.vlc" not in rows["org.videolan.vlc"].description:
        sr.fail("the row is not demo's: %r" % rows["org.videolan.vlc"].description)
    screenshot("results-one-user")


def phase_two(app, choose=True):
    if choose:
        choose_volume(app, "TwoUsers")
    sr.wait_for("the question whose home",
                lambda: next((h for h in sr.find_all(app, pyatspi.ROLE_HEADING) if "several users" in h.name), None))
    homes = sorted(b.name for b in sr.find_all(app, pyatspi.ROLE_PUSH_BUTTON) if b.name in ("ann", "bo", "Shared"))
    if homes != ["ann", "bo"]:
        sr.fail("the homes offered are %s" % homes)
    screenshot("start-choice-which-home")
    press(app, "bo")
    sr.wait_for("the Library card", lambda: sr.find(app, pyatspi.ROLE_PANEL, "Library, not granted"))
    grant(app, "Library", "/Users/bo/Library")


def phase_noapps(app):
    choose_volume(app, "NoApps")
    card = sr.wait_for("the Applications card", lambda: sr.find(app, pyatspi.ROLE_PANEL,
                                                               "Applications, not on this volume"))
    if "does not exist on this volume" not in card.description:
        sr.fail("the Applications card says %r" % card.description)
    if sr.find(app, pyatspi.ROLE_PUSH_BUTTON, "Grant access to Applications"):
        sr.fail("a folder that does not exist is asked for")
    screenshot("permissions-no-applications")
    for title, path in (("Library", "/Users/cy/Library"), ("Home Folder", "/Users/cy")):
        grant(app, title, path)
    row = sr.wait_for("the row", lambda: sr.find(app, pyatspi.ROLE_CHECK_BOX, "com.example.Gone"))
    if "No applications folder on this volume" not in row.description:
        sr.fail("the row is not cautioned: %r" % row.description)
    press(app, "Select All")
    if sr.states(row).contains(pyatspi.STATE_CHECKED):
        sr.fail("Select All ticked a row that cannot be told apart from an installed application's")
    screenshot("results-no-applications")


def phase_empty(app, work):
    choose_volume(app, "Empty")
    for title, path in (("Library", "/Users/eve/Library"), ("Home Folder", "/Users/eve"),
                        ("Applications", "/Applications")):
        sr.wait_for("the %s card" % title, lambda: sr.find(app, pyatspi.ROLE_PANEL, title + ", not granted"))
        grant(app, title, path)
    sr.wait_for("the empty results", lambda: sr.find(app, pyatspi.ROLE_PAGE_TAB, "Leftovers, 0 B"))
    if sr.find(app, pyatspi.ROLE_CHECK_BOX):
        sr.fail("rows on a volume with nothing left behind")
    sr.wait_for("Refresh on the empty screen", lambda: sr.find(app, pyatspi.ROLE_PUSH_BUTTON, "Refresh"))
    screenshot("results-empty")
    os.makedirs(os.path.join(work, "empty/Users/eve/Library/Caches/com.example.New"))
    with open(os.path.join(work, "empty/Users/eve/Library/Caches/com.example.New/data"), "w") as f:
        f.write("x" * 3000)
    # F5, as typed on the keyboard into the window (there is no window manager: the
    # window is given the keyboard first).
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Relikto$", "windowfocus", "--sync",
                    "key", "F5"], check=False, timeout=20)
    sr.wait_for("the remnant made after the search, found by F5",
                lambda: sr.find(app, pyatspi.ROLE_CHECK_BOX, "com.example.New"), timeout=20)


def phase_unmount(app, work):
    choose_volume(app, "Leaving")
    for title, path in (("Library", "/Users/dee/Library"), ("Home Folder", "/Users/dee"),
                        ("Applications", "/Applications")):
        sr.wait_for("the %s card" % title, lambda: sr.find(app, pyatspi.ROLE_PANEL, title + ", not granted"))
        grant(app, title, path)
    sr.wait_for("the rows", lambda: len(sr.find_all(app, pyatspi.ROLE_CHECK_BOX)) >= 3)
    mount_point = os.path.join(work, "media/Leaving")
    subprocess.run(["umount", "-l", mount_point], check=True)
    sr.wait_for("the start choice again", lambda: sr.find(app, pyatspi.ROLE_HEADING, "What should Relikto clean?"))
    said = sr.wait_for("the reason on the start choice", lambda: next(
        (a for a in sr.walk(app) if a.getRole() == pyatspi.ROLE_ALERT or "no longer mounted" in (a.name or "")), None))
    if "no longer mounted at " + mount_point not in said.name:
        sr.fail("the start choice says %r" % said.name)
    if sr.find(app, pyatspi.ROLE_CHECK_BOX):
        sr.fail("rows of the gone volume are still in the window")
    if sr.find(app, pyatspi.ROLE_PUSH_BUTTON, "Leaving"):
        sr.fail("the gone volume is still offered")
    screenshot("start-choice-volume-gone")


def current_folder(app):
    label = sr.find(app, pyatspi.ROLE_LABEL, "Current folder") or next(
        (a for a in sr.walk(app) if a.name == "Current folder"), None)
    return label.description if label else None


def phase_folder(app):
    sr.wait_for("the start choice", lambda: sr.find(app, pyatspi.ROLE_HEADING, "What should Relikto clean?"))
    user = os.environ.get("USER") or "root"
    start = "/media/" + user if os.path.isdir("/media/" + user) else "/mnt" if os.path.isdir("/mnt") else "/"
    for attempt in (1, 2):
        press(app, "Choose a folder…")
        sr.wait_for("the dialog at %s (opening %d)" % (start, attempt), lambda: current_folder(app) == start)
        if attempt == 1:
            screenshot("folder-dialog")
            if start != "/":
                press(app, "Enclosing folder")
                sr.wait_for("the dialog one folder up", lambda: current_folder(app) == os.path.dirname(start))
            press(app, "Cancel")
            sr.wait_for("the dialog to close", lambda: current_folder(app) is None)
            continue
        press(app, "Choose", "the dialog's confirm button")
        sr.wait_for("the refusal", lambda: next((a for a in sr.walk(app) if "holds no Mac volume" in (a.name or "")),
                                                None))
    # Chosen again: said again (cleared while the dialog was open, then said anew).
    press(app, "Choose a folder…")
    sr.wait_for("the old refusal gone while choosing",
                lambda: not any("holds no Mac volume" in (a.name or "") for a in sr.walk(app)))
    press(app, "Choose", "the dialog's confirm button")
    sr.wait_for("the refusal said again",
                lambda: next((a for a in sr.walk(app) if "holds no Mac volume" in (a.name or "")), None))
    screenshot("start-choice-refused")


def main():
    pid, phase, work = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    app = sr.APP = sr.the_application(pid)
    if phase == "empty":
        phase_empty(app, work)
    elif phase == "folder":
        phase_folder(app)
    elif phase == "unmount":
        phase_unmount(app, work)
    elif phase == "roottwo":
        phase_two(app, choose=False)
    else:
        {"one": phase_one, "two": phase_two, "noapps": phase_noapps}[phase](app)
    print("start choice test (%s): passed" % phase)


if __name__ == "__main__":
    main()
