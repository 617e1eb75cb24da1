// The base of every scene: named options, the registry of scene prototypes, and the
// ownership of scenes made with `new`.
//
// Options are texts by name ("lecture" = "tavo"), set one by one or parsed from
// "name=value" texts; pointer options hold any pointer by name. The registry maps names
// such as "menu/tavo" to the very object declared, for the whole process (the host library
// is one shared object, so every plug-in sees the same registry).
//
// Ownership: plug-in code makes its scenes with `new` and never deletes the ones it hands
// to the host. Every scene made with `new` joins the host's list of scenes when it is built
// and leaves it when it is deleted; the list is reachable for the whole process, so nothing
// on it counts as lost, and the player deletes what is still on it, newest first, when it
// ends (`release_all`). Scenes built on the stack or as members are never on the list.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <new>
#include <string>

#include "host/event.h"
#include "host/export.h"

class dxscene;

class TAVO_HOST_API dvscene : public event {
public:
    dvscene();
    ~dvscene() override;

    // --- registry ---------------------------------------------------------------------
    // Registers `scene` (null allowed) under `name`; a later declaration of the same name
    // replaces the earlier one (which stays alive). `flags` is kept for callers; 0.
    static void declare(const char* name, dxscene* scene, int flags);
    // The scene last declared under `name`, null when there is none.
    static dxscene* lookup(const char* name);
    // Names in the registry, in alphabetical order, with their scenes.
    static void for_each_declared(const std::function<void(const std::string&, dxscene*)>& visit);

    // --- options ----------------------------------------------------------------------
    // Parses blank-separated name=value pairs into the options; a value may be put in
    // double quotes to hold blanks; a name without '=' gets the value "1". Returns the
    // number of options set.
    int process(const char* text);
    // The text option `name`, null when it is not set. The pointer stays valid until the
    // option is set again.
    const char* opt(const char* name) const;
    // Sets the text option (a copy of `value`; null removes it) and returns the stored text.
    const char* opt(const char* name, const char* value);
    // 1 when option `name` is set and equals `value`, else 0.
    int is(const char* name, const char* value) const;
    // Pointer options: set (null removes) and read.
    void* poption(const char* name, void* pointer);
    void* poption(const char* name) const;

    // --- ownership (see above) --------------------------------------------------------
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t alignment);
    static void operator delete(void* p) noexcept;
    static void operator delete(void* p, std::align_val_t alignment) noexcept;
    // Whether this scene was made with `new` and is on the host's list.
    bool on_host_list() const { return listed_; }
    // Deletes every listed scene, newest first; returns how many.
    static int release_all();
    // Listed scenes alive now.
    static std::size_t listed_count();

private:
    std::map<std::string, std::string, std::less<>> options_;
    std::map<std::string, void*, std::less<>> pointers_;
    bool listed_ = false;
};
