/*
 * Lays out the fixture's folders on construction, then writes each kind of Flatpak and snap
 * artifact on request below root(): applications deployed in installations, extra installations
 * named in the configuration folder, ~/.var/app data, running instances, and snaps under the
 * system root. context() turns the same paths into the process context that install() applies, so
 * the builders and the code under test agree on every location. Links are made with
 * std::filesystem::create_symlink, which throws when the link already exists, so each application
 * or mounted snap can be built only once per fixture.
 */
#include "support/FlatpakHome.h"

#include <unistd.h>

#include <filesystem>

namespace testsupport {

// root_ can read dir_->path() because dir_ is declared before root_ and so is initialised first;
// swapping the two members would read a null pointer.
FlatpakHome::FlatpakHome() : dir_(std::make_unique<TempDir>()), root_(dir_->path()) { makeLayout(); }

// Here dir_ stays empty, so nothing is deleted with the object.
FlatpakHome::FlatpakHome(std::string rootFolder) : root_(std::move(rootFolder)) { makeLayout(); }

void FlatpakHome::makeLayout() const {
    // userDir() and systemRoot() are not made here: the user installation appears only when app()
    // writes into it, and the system root only through the snap builders.
    makeFolders(home() + "/.var/app");
    makeFolders(systemDir());
    makeFolders(configDir());
    makeFolders(runtimeDir());
}

fundora::platform::ProcessContext FlatpakHome::context() const {
    fundora::platform::ProcessContext c;
    c.source = fundora::platform::Source::thisComputer;
    c.volumeRoot = "/";
    c.processHome = home();
    c.loginName = "tester";
    c.flatpak.systemDir = systemDir();
    c.flatpak.userDir = std::nullopt;  // the home's own
    c.flatpak.configDir = configDir();
    c.flatpak.runtimeDir = runtimeDir();
    c.systemRoot = systemRoot();
    c.sandbox.flatpakInfo = flatpakInfo();
    c.sandbox.snapVariable = false;
    return c;
}

std::string FlatpakHome::app(const std::string& installation, const std::string& id, Deployment deployment) const {
    const std::string folder = installation + "/app/" + id;
    const std::string branch = folder + "/x86_64/stable";
    // A fixed commit of 64 hex digits, so tests can name the deployed folder without reading it
    // back.
    const std::string commit = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    makeFolders(branch + "/" + commit + "/files/bin");
    writeFile(branch + "/" + commit + "/metadata", "[Application]\nname=" + id + "\n");
    // Every link target is relative to the link's own folder, so the tree resolves the same
    // wherever root() lies; none returns before any link is made.
    if (deployment == Deployment::none) return folder;
    if (deployment == Deployment::currentOnly) {
        // currentOnly points current straight at the commit and makes no active link.
        std::filesystem::create_symlink("x86_64/stable/" + commit, folder + "/current");
        return folder;
    }
    // Both current and activeOnly get the branch's active link; only current also gets
    // app/<id>/current.
    std::filesystem::create_symlink(commit, branch + "/active");
    if (deployment == Deployment::current) std::filesystem::create_symlink("x86_64/stable", folder + "/current");
    return folder;
}

std::string FlatpakHome::extraInstallation(const std::string& name, const std::string& path) const {
    makeFolders(path);
    const std::string file = configDir() + "/installations.d/" + name + ".conf";
    writeFile(file, "[Installation \"" + name + "\"]\nPath=" + path + "\nDisplayName=Extra " + name +
                        "\nStorageType=harddisk\n");
    return file;
}

std::string FlatpakHome::data(const std::string& id, std::uint64_t payloadBytes) const {
    const std::string folder = appData(id);
    makeFolders(folder + "/config");
    writeFile(folder + "/data/payload.bin", std::string(payloadBytes, 'x'));
    return folder;
}

std::string FlatpakHome::instance(const std::string& instanceId, const std::string& id) const {
    const std::string folder = runtimeDir() + "/.flatpak/" + instanceId;
    writeFile(folder + "/info", "[Application]\nname=" + id + "\nruntime=runtime/org.example.Platform/x86_64/1\n\n"
                                "[Instance]\ninstance-id=" + instanceId + "\n");
    // The pid is this process's own, so the instance stays running for as long as the test does.
    writeFile(folder + "/pid", std::to_string(::getpid()) + "\n");
    return folder;
}

}  // namespace testsupport

namespace testsupport {

std::string FlatpakHome::snapMounted(const std::string& instance, bool disabled, bool underSnapd) const {
    const std::string folder = systemRoot() + (underSnapd ? "/var/lib/snapd/snap/" : "/snap/") + instance;
    writeFile(folder + "/42/meta/snap.yaml", "name: " + instance + "\nversion: '1.0'\n");
    // current is a relative link to the fixed revision 42; leaving it out makes the snap look
    // disabled.
    if (!disabled) std::filesystem::create_symlink("42", folder + "/current");
    return folder;
}

std::string FlatpakHome::snapFile(const std::string& instance, const std::string& revision) const {
    const std::string file = systemRoot() + "/var/lib/snapd/snaps/" + instance + "_" + revision + ".snap";
    writeFile(file, "hsqs");
    return file;
}

std::string FlatpakHome::snapd() const {
    // The folder exists even with no snap in it, which is what makes snapd count as installed.
    makeFolders(systemRoot() + "/var/lib/snapd");
    return systemRoot() + "/var/lib/snapd";
}

std::string FlatpakHome::snapData(const std::string& instance, std::uint64_t payloadBytes) const {
    const std::string folder = home() + "/snap/" + instance;
    makeFolders(folder + "/common");
    // The payload lies in revision folder 42 under .config; common is made empty beside it.
    writeFile(folder + "/42/.config/settings", std::string(payloadBytes, 'x'));
    return folder;
}

}  // namespace testsupport
