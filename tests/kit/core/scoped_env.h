// Sets or clears environment variables for one test and puts them back afterwards.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

// Each Set or Clear first records the variable's earlier state. The destructor replays the records
// newest first, so a variable touched twice ends where it was before the first touch. Example:
// Set("A","1") then Set("A","2") on an unset A records "unset" and then "1". Restoring sets "1"
// and then unsets A.
class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->set) {
                setenv(it->name.c_str(), it->value.c_str(), 1);
            } else {
                unsetenv(it->name.c_str());
            }
        }
    }
    void Set(const std::string& name, const std::string& value) {
        Save(name);
        setenv(name.c_str(), value.c_str(), 1);
    }
    void Clear(const std::string& name) {
        Save(name);
        unsetenv(name.c_str());
    }

private:
    struct Saved {
        std::string name;
        // Tells an unset variable from one holding "", because value is "" in both cases.
        bool set;
        std::string value;
    };
    void Save(const std::string& name) {
        const char* v = std::getenv(name.c_str());
        saved_.push_back({name, v != nullptr, v ? v : ""});
    }
    std::vector<Saved> saved_;
};
