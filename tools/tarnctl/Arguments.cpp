/*
 * Splits a command line into named options and positional arguments, using the switch and
 * value-option lists a command accepts, and answers lookups of an option's text or whole number.
 * Parse fills the map that Value and Number read.
 */
#include "Arguments.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace tarnctl {

std::optional<Arguments> Arguments::Parse(const std::vector<std::string>& args,
                                          const std::vector<std::string>& switches,
                                          const std::vector<std::string>& valueOptions,
                                          std::string& error) {
    Arguments parsed;
    auto listed = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            if (listed(switches, arg)) {
                parsed.options_[arg] = "";
            } else if (listed(valueOptions, arg)) {
                if (i + 1 >= args.size()) {
                    error = arg + " needs a value";
                    return std::nullopt;
                }
                // The next argument becomes the value even if it starts with "--"; a repeated
                // option keeps its last value.
                parsed.options_[arg] = args[++i];
            } else {
                error = "unknown option " + arg;
                return std::nullopt;
            }
        } else {
            parsed.positional_.push_back(arg);
        }
    }
    return parsed;
}

std::optional<std::string> Arguments::Value(const std::string& name) const {
    const auto found = options_.find(name);
    if (found == options_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<long long> Arguments::Number(const std::string& name, std::string& error) const {
    const auto text = Value(name);
    if (!text) {
        return std::nullopt;
    }
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text->c_str(), &end, 10);
    // errno is cleared because strtoll sets it only on overflow. Empty text (as a switch stores),
    // trailing text such as "12s" or an out-of-range number fails, and the message overwrites any
    // earlier one.
    if (text->empty() || *end != '\0' || errno != 0) {
        error = name + " needs a whole number, not \"" + *text + "\"";
        return std::nullopt;
    }
    return value;
}

}  // namespace tarnctl
