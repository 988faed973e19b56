// relikto-cli: find and delete what removed macOS applications left behind, from a
// script or on a Mac volume mounted on another system.
#include <CLI/CLI.hpp>

#include "Categories.h"
#include "Commands.h"
#include "Keep.h"
#include "Undo.h"
#include "Privacy.h"

// Builds the command line with CLI11 (one subcommand required, categories and privacy each with a
// clean subcommand, keep with list, add and remove), parses it, and hands the filled options
// struct to the run function of the one subcommand that was parsed; every parse error becomes exit
// status 2.
int main(int argc, char** argv) {
    using namespace relikto::cli;
    CLI::App app{
        "relikto-cli: finds the containers (~/Library/Containers) and caches (~/Library/Caches) of "
        "applications that are no longer installed, and deletes them; with --this-computer, the data of removed "
        "Flatpak applications in ~/.var/app and of removed snaps in ~/snap.\n\n"
        "Exit status: 0 success, 1 something could not be deleted, 2 usage error or refused input."};
    // Exactly one top-level subcommand must be given, which lets the final return fall through to
    // clean without checking it.
    app.require_subcommand(1);

    // Shared by every command that scans: each call adds the options to that command, writing into
    // the VolumeOptions passed in.
    auto addVolume = [](CLI::App* cmd, VolumeOptions& v) {
        // capture_default_str shows the current value of root in the help text as its default.
        cmd->add_option("--root", v.root,
                        "Folder where the Mac volume is mounted; /Applications, /Users... are looked up below it")
            ->capture_default_str();
        cmd->add_option("--home", v.home,
                        "The user's home on that volume, e.g. /Users/ann (default with --root: the volume's only home in /Users, "
                        "else this process's home)");
    };

    // Scans and cleans of this computer rather than of a Mac volume.
    auto addThisComputer = [](CLI::App* cmd, VolumeOptions& v) {
        // addThisComputer is applied to the same VolumeOptions as addVolume, so --home names a
        // home on this computer with this flag and on the Mac volume without it.
        cmd->add_flag("--this-computer", v.thisComputer,
                      "Look at this computer instead of a Mac volume: the data Flatpak applications and snaps that "
                      "are no longer installed left in ~/.var/app and ~/snap (scan, clean), the desktop's caches "
                      "and Trash (categories), its recent-files lists and thumbnails of deleted files (privacy). "
                      "--home names another user's home here (as root)");
        cmd->add_option("--system-root", v.systemRoot,
                        "With --this-computer: the folder where /snap, /var/lib/snapd, /var/lib/flatpak and /run/user "
                        "are looked up (default /), e.g. a copy of a system; FLATPAK_SYSTEM_DIR still names the "
                        "Flatpak system installation. Nothing at or below a system root other than / is deleted")
            ->type_name("DIR");
    };
    // The kinds of leftover on this computer (and a Mac volume's container and cache).
    auto addKinds = [](CLI::App* cmd, std::vector<std::string>& kinds) {
        // Matching ignores case, so --kind Flatpak is accepted; allow_extra_args(false) makes each
        // --kind take one value, so in "clean --kind snap foo" the word foo stays a target.
        cmd->add_option("--kind", kinds,
                        "Only rows of this kind: flatpak, snap, appimage or launcher on this computer, container or "
                        "cache on a Mac volume; repeatable")
            ->check(CLI::IsMember({"flatpak", "snap", "appimage", "launcher", "container", "cache"},
                                  CLI::ignore_case))
            ->type_name("KIND")
            ->allow_extra_args(false);
    };

    CategoriesOptions categories;
    // categories clean is a subcommand of categories, so when it runs, categoriesCmd also counts
    // as parsed; the dispatch below checks the child first.
    auto* categoriesCmd = app.add_subcommand(
        "categories",
        "List what the library's twenty cleanup categories find (caches and data of common applications, old "
        "application versions, the Trash, crash reports, saved application states, Xcode's build data): each "
        "category that found something, with its items and sizes");
    addVolume(categoriesCmd, categories.volume);
    addThisComputer(categoriesCmd, categories.volume);
    categoriesCmd->add_flag("--json", categories.json,
                            "Print one JSON object: root, home, categories [{name, description, itemCount, "
                            "totalSize, items [{name, path (null for a group), suburls, size, selected, reason, caution}], "
                            "skipped [what was passed over, and why]}]}");
    CategoriesCleanOptions categoriesClean;
    auto* categoriesCleanCmd = categoriesCmd->add_subcommand(
        "clean",
        "Delete items of one category, named by item name or full path (CATEGORY ITEM...), or every item of a "
        "category (--all-in CATEGORY). What a fresh search does not report, or an item with a caution taken by "
        "--all-in, is refused and nothing is deleted. "
        "Afterwards what was freed is reported, with every entry that could not be deleted and why");
    // The volume options are added to the child as well, so they can follow "clean".
    addVolume(categoriesCleanCmd, categoriesClean.volume);
    addThisComputer(categoriesCleanCmd, categoriesClean.volume);
    categoriesCleanCmd->add_flag("--dry-run", categoriesClean.dryRun, "Print what would be deleted; delete nothing");
    categoriesCleanCmd->add_flag("--json", categoriesClean.json, "Report as JSON");
    // Repeatable, one category per occurrence, so any word after it goes to the positional
    // arguments.
    categoriesCleanCmd
        ->add_option("--all-in", categoriesClean.allIn, "Delete every item of this category (by name); repeatable")
        ->type_name("CATEGORY")
        ->allow_extra_args(false);
    // The first argument is the category and the rest are its items, all collected in one vector.
    categoriesCleanCmd->add_option("arguments", categoriesClean.arguments,
                                   "The category's name as listed, then the names or full paths of its items");

    ScanOptions scan;
    auto* scanCmd = app.add_subcommand("scan", "List the remnants with their sizes");
    addVolume(scanCmd, scan.volume);
    addThisComputer(scanCmd, scan.volume);
    addKinds(scanCmd, scan.kinds);
    // Unlike --kind, the check here is case-sensitive: only size, name or age.
    scanCmd->add_option("--sort", scan.sort,
                        "Order of the rows: size (largest first), name, or age (longest unchanged first)")
        ->check(CLI::IsMember({"size", "name", "age"}))
        ->capture_default_str();
    scanCmd->add_flag("--json", scan.json,
                      "Print one JSON object: root, home, source (mac-volume or this-computer), readOnly (why nothing "
                      "can be deleted there, or null), remnants [{name, path, size, sizeText, kind (container, "
                      "cache on a Mac volume; flatpak or snap on this computer), identity "
                      "{device, inode, kind, created}, identifier, reason, lastModified (ISO 8601 UTC or null), "
                      "caution (text or null)}], totalSize, kept [{identifier, keptBy, path}] (what the keep list left out), "
                      "unreadableInstallations [{name, path, reason}] (Flatpak), notes [{kind, text, failsClosed, path, "
                      "reason}] (what a finder of this computer could not read, or why it offers nothing). Bytes that are not UTF-8 are written as \\xHH "
                      "(and \\ as \\\\). The output can be edited and given to clean --plan");

    CleanOptions clean;
    auto* cleanCmd = app.add_subcommand(
        "clean",
        "Delete remnants named by folder name or full path (or --all, or --plan FILE). Names the fresh scan does "
        "not report are refused and nothing is deleted. Afterwards the volume is scanned again and what was freed is "
        "reported, with every remnant that could not be fully deleted and why. On a read-only mount nothing is "
        "deleted (exit status 2)");
    addVolume(cleanCmd, clean.volume);
    addThisComputer(cleanCmd, clean.volume);
    addKinds(cleanCmd, clean.kinds);
    cleanCmd->add_flag("--dry-run", clean.dryRun, "Print what would be deleted; delete nothing");
    // --all stops at cautioned remnants unless --include-cautioned is also given.
    cleanCmd->add_flag("--all", clean.all,
                       "Delete every remnant found, except those with a caution (possibly still in use); while "
                       "the keep list cannot be read, nothing (exit status 2)");
    cleanCmd->add_flag("--include-cautioned", clean.includeCautioned,
                       "With --all: delete the remnants with a caution too");
    cleanCmd->add_flag("--json", clean.json, "Report as JSON");
    // The Trash run this flag leads to is reported by reportTrashRun and can be put back by undo.
    cleanCmd->add_flag("--trash", clean.trash,
                       "Move to the home's Trash instead of deleting (on a Mac volume its .Trash, on this computer "
                       "~/.local/share/Trash): a rename on the same file system, refused (never copied) across file "
                       "systems. relikto-cli undo puts the last such run back");
    // Positional targets; --plan takes the rows of an edited scan --json output instead.
    cleanCmd->add_option("targets", clean.targets, "Remnant folder names or full paths");
    // type_name only changes how the value is shown in the help text.
    cleanCmd->add_option("--plan", clean.plan,
                         "Delete exactly the remnants listed in FILE, the output of scan --json (remnants may be "
                         "removed from it by hand), for the same --root and --home. A fresh scan must confirm each "
                         "is still a remnant and the same object; otherwise nothing is deleted")
        ->type_name("FILE");

    PrivacyOptions privacy;
    auto* privacyCmd = app.add_subcommand(
        "privacy",
        "List privacy traces (browser histories, cookies, form data, recent items, messenger archives) with what "
        "they hold and their severity (low, medium, high, critical)");
    addVolume(privacyCmd, privacy.volume);
    addThisComputer(privacyCmd, privacy.volume);
    privacyCmd->add_flag("--json", privacy.json,
                         "Print one JSON object: root, home, categories [{name, severity, items [{name, path, suburls, "
                         "size, severity, details [{name, value, text, severity}]}]}]");
    // The same pattern as categories clean: the child comes first in the dispatch below, and its
    // options may also stand before "clean".
    PrivacyCleanOptions privacyClean;
    auto* privacyCleanCmd = privacyCmd->add_subcommand(
        "clean",
        "Delete the files of chosen traces: a category, then item names or full paths. Anything the fresh search "
        "does not report is refused and nothing is deleted");
    addVolume(privacyCleanCmd, privacyClean.volume);
    addThisComputer(privacyCleanCmd, privacyClean.volume);
    privacyCleanCmd->add_flag("--dry-run", privacyClean.dryRun, "Print what would be deleted; delete nothing");
    privacyCleanCmd->add_flag("--json", privacyClean.json, "Report as JSON");
    // Both positionals are required, so privacy clean without a category and at least one item is
    // a parse error with status 2.
    privacyCleanCmd->add_option("category", privacyClean.category, "Category name, e.g. \"Google Chrome\"")
        ->required();
    privacyCleanCmd->add_option("items", privacyClean.items, "Item names (e.g. History) or full paths")->required();

    UndoOptions undo;
    auto* undoCmd = app.add_subcommand(
        "undo",
        "Put back what the last clean --trash moved to the Trash, each item where it was if that place is still "
        "free; says what it could not put back (exit status 1)");
    // The JSON shape named here is the one runUndo prints.
    undoCmd->add_flag("--json", undo.json, "Report as JSON: {putBack [paths], notPutBack [{path, trashedPath, reason}]}");

    KeepOptions keep;
    auto* keepCmd = app.add_subcommand(
        "keep",
        "Show or change the keep list: identifiers (exactly as found, case-sensitive) or vendor prefixes ending in "
        "\".*\" (com.vendor.*) that scan, clean and the window never offer again. Kept with the settings, never on "
        "a scanned volume. Exit status 1 when the list could not be saved");
    // One of list, add or remove must follow keep; add and remove both fill keep.entries, which
    // never mixes because only one of them is parsed.
    keepCmd->require_subcommand(1);
    auto* keepList = keepCmd->add_subcommand("list", "Print the keep list, one entry a line");
    auto* keepAdd = keepCmd->add_subcommand("add", "Keep these identifiers or prefixes");
    keepAdd->add_option("entries", keep.entries, "Identifiers or prefixes (com.vendor.*)")->required();
    auto* keepRemove = keepCmd->add_subcommand("remove", "Stop keeping these entries (as listed)");
    keepRemove->add_option("entries", keep.entries, "Entries as keep list prints them")->required();

    // CLI11 reports bad input, and also help, by throwing a ParseError.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the help or the error and returns its code; help gives 0, which is kept,
        // and any other code becomes 2, the documented usage error.
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    // Undo and keep need no volume options, so they are dispatched before the scanning commands.
    if (undoCmd->parsed()) return runUndo(undo);
    if (keepCmd->parsed()) {
        // list is the fallback, since require_subcommand(1) leaves it as the only other choice.
        keep.action = keepAdd->parsed() ? "add" : keepRemove->parsed() ? "remove" : "list";
        (void)keepList;
        return runKeep(keep);
    }
    // Each clean subcommand is tested before its parent, because the parent is parsed whenever the
    // child is.
    if (categoriesCleanCmd->parsed()) return runCategoriesClean(categoriesClean);
    if (categoriesCmd->parsed()) return runCategories(categories);
    if (scanCmd->parsed()) return runScan(scan);
    // Options given before "clean" land in privacy's own VolumeOptions; they are copied into the
    // child's options wherever the child kept its default.
    if (privacyCleanCmd->parsed()) {
        // --root and --home may also stand before "clean".
        if (privacyClean.volume.root == "/") privacyClean.volume.root = privacy.volume.root;
        if (privacyClean.volume.home.empty()) privacyClean.volume.home = privacy.volume.home;
        if (privacyClean.volume.systemRoot.empty()) privacyClean.volume.systemRoot = privacy.volume.systemRoot;
        return runPrivacyClean(privacyClean);
    }
    if (privacyCmd->parsed()) return runPrivacy(privacy);
    // Every other subcommand has returned above, so reaching this line means clean was given.
    return runClean(clean);
}
