#include "platform/typelookup.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

namespace platform {

namespace {

// Enough that a look-up that does not answer holds up none of the others.
constexpr std::size_t MostThreads = 4;

// The paths whose look-ups are under way, across calls: a link into a share that
// does not answer keeps one thread waiting for good, not one more every listing.
struct UnderWay {
    std::mutex mutex;
    std::multiset<std::string> paths;
};

// One call's look-ups, shared with its threads, which may outlive the call and the
// program's own static objects.
struct Batch {
    explicit Batch(std::vector<std::string> asked)
        : paths(std::move(asked))
        , types(paths.size()) {}

    const std::vector<std::string> paths;
    std::mutex mutex;
    std::condition_variable answered;
    std::size_t next = 0;
    std::size_t answers = 0;
    bool givenUp = false;
    std::vector<std::optional<std::filesystem::file_type>> types;
};

const std::shared_ptr<UnderWay> &underWay() {
    static const auto paths = std::make_shared<UnderWay>();
    return paths;
}

void lookUp(const std::shared_ptr<Batch> &batch, const std::shared_ptr<UnderWay> &underway) {
    for (;;) {
        std::size_t index = 0;
        {
            const std::lock_guard lock(batch->mutex);
            if (batch->givenUp || batch->next == batch->paths.size()) {
                return;
            }
            index = batch->next++;
        }
        const std::string &path = batch->paths[index];
        {
            const std::lock_guard lock(underway->mutex);
            underway->paths.insert(path);
        }
        std::error_code failed;
        const std::filesystem::file_type type = std::filesystem::status(path, failed).type();
        {
            const std::lock_guard lock(underway->mutex);
            underway->paths.erase(underway->paths.find(path));
        }
        {
            const std::lock_guard lock(batch->mutex);
            batch->types[index] = type;
            ++batch->answers;
        }
        batch->answered.notify_all();
    }
}

} // namespace

std::vector<std::optional<std::filesystem::file_type>>
lookUpTypes(const std::vector<std::string> &paths, std::chrono::steady_clock::time_point deadline) {
    std::vector<std::optional<std::filesystem::file_type>> types(paths.size());
    std::vector<std::string> asked;
    std::vector<std::size_t> askedAt;
    {
        const std::lock_guard lock(underWay()->mutex);
        for (std::size_t index = 0; index < paths.size(); ++index) {
            if (!underWay()->paths.contains(paths[index])) {
                asked.push_back(paths[index]);
                askedAt.push_back(index);
            }
        }
    }
    if (asked.empty()) {
        return types;
    }
    const auto batch = std::make_shared<Batch>(std::move(asked));
    try {
        for (std::size_t started = 0; started < std::min(MostThreads, batch->paths.size());
             ++started) {
            std::thread(lookUp, batch, underWay()).detach();
        }
    } catch (const std::system_error &) {
        // Out of threads: those started take every path, or the bound ends the wait.
    }
    std::unique_lock lock(batch->mutex);
    batch->answered.wait_until(lock, deadline,
                               [&] { return batch->answers == batch->paths.size(); });
    batch->givenUp = true;
    for (std::size_t index = 0; index < askedAt.size(); ++index) {
        types[askedAt[index]] = batch->types[index];
    }
    return types;
}

} // namespace platform
