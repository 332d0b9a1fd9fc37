// The backplane that a new port sees: the configured one, or the simulated one without a
// configuration. A refused configuration gives a backplane with every slot empty, and its
// refusal is written to standard error once for each change of the file.
#pragma once

#include "backplane/backplane.h"
#include "backplane/backplane_file.h"
#include "backplane/backplane_text.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

namespace pacsdk
{

class BackplaneInForce
{
public:
    BackplaneInForce();

    std::shared_ptr<const Backplane> load();

    // One backplane serves every port opened while the file stays as it was.
    using Outcome = std::variant<std::shared_ptr<const Backplane>, ConfigFault>;

private:
    // Checking the file is most of what an open costs, so the last file read is kept with its
    // outcome and read again only when the stamp of whatever its path reaches now differs. A
    // stat by the path sees every way of replacing the file (a rename over it, its folder or
    // one above replaced, a mount over either), which no watch on inodes does.
    struct LastRead {
        std::string file;
        FileStamp stamp;
        bool settled = false;
        std::variant<std::string, ConfigFault> content;
        Outcome outcome;
    };

    std::shared_ptr<const Backplane> checked(const std::string& file);
    void read_if_changed(const std::string& file);

    const std::shared_ptr<const Backplane> m_simulated;
    std::once_flag m_simulator_said;
    // Once the system file has been in force, nothing at its path is no longer the simulator.
    std::atomic<bool> m_system_file_in_force = false;
    std::mutex m_mutex;
    LastRead m_last;
};

} // namespace pacsdk
