#include "data_file.h"

#include <sys/stat.h>

#include <map>
#include <mutex>

#include "host/dxscene.h"
#include "host/loc.h"
#include "logging/log.h"

namespace effect_files {

namespace {

struct found_files {
    std::mutex lock;
    std::map<std::string, std::string> files;  // data root + '\n' + host path -> file
};

// Never destroyed: objects may still ask while the process ends.
found_files& found() {
    static auto* f = new found_files;
    return *f;
}

bool still_there(const std::string& file) {
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The mapping and the search, said on standard error when they fail. *where_mapped says
// whether the file is where the mapping put it.
gfx::HRESULT search(const char* who, const char* host_path, std::string* file, bool* where_mapped) {
    const std::string mapped = dxscene::loc(host_path);
    if (mapped.empty()) {
        logging::Warning(who, std::string("the path ") + host_path + " is refused");
        return gfx::E_INVALIDARG;
    }
    std::string why;
    const gfx::HRESULT hr = host::find_media_file(file, mapped, &why);
    if (gfx::Failed(hr)) {
        const std::string shown = mapped == host_path ? std::string(host_path) : std::string(host_path) + " (" + mapped + ")";
        if (why.empty())
            logging::Warning(who, "cannot find " + shown);
        else
            logging::Warning(who, "cannot read " + shown + ": " + why);
        return hr;
    }
    *where_mapped = *file == mapped;
    return hr;
}

}  // namespace

gfx::HRESULT find_data_file(const char* who, const char* host_path, std::string* file) {
    if (!host_path || !file) return gfx::E_INVALIDARG;
    const std::string key = host::data_root() + '\n' + host_path;
    found_files& f = found();
    {
        const std::scoped_lock hold(f.lock);
        if (const auto it = f.files.find(key); it != f.files.end()) {
            if (still_there(it->second)) {
                *file = it->second;
                return gfx::S_OK;
            }
            f.files.erase(it);
        }
    }
    bool where_mapped = false;
    const gfx::HRESULT hr = search(who, host_path, file, &where_mapped);
    // A file found by its bare name in the current or the data directory may be another
    // one next time; only what lies where the mapping says is kept.
    if (gfx::Succeeded(hr) && where_mapped) {
        const std::scoped_lock hold(f.lock);
        f.files[key] = *file;
    }
    return hr;
}

void forget_found_files() {
    const std::scoped_lock hold(found().lock);
    found().files.clear();
}

}  // namespace effect_files
