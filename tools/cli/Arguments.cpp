/*
 * Parses a command line into positional arguments and options, and converts option values into
 * checked numbers. Parse walks the arguments once, filling positional_, options_ and the help and
 * version flags. Value, Number, Decimal and WholeNumber then read options_ back, each returning
 * none and setting error on bad text. Only the first parse error is kept, and a request for help
 * or version suppresses it.
 */
#include "Arguments.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace cli {

namespace {

bool Listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// "-5" and "-0.5" are values (a negative rate, a time), not options.
bool LooksNumeric(const std::string& arg) {
    return arg.size() > 1 &&
           (std::isdigit(static_cast<unsigned char>(arg[1])) != 0 || arg[1] == '.');
}

std::string Range(long long min, long long max) {
    return "from " + std::to_string(min) + " to " + std::to_string(max);
}

}  // namespace

// Scans without parsing, so it answers even for a command line Parse would refuse.
bool Arguments::AsksHelp(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--") {
            return false;
        }
        if (arg == "-h" || arg == "--help") {
            return true;
        }
    }
    return false;
}

std::optional<Arguments> Arguments::Parse(int argc, char** argv,
                                          const std::vector<std::string>& switches,
                                          const std::vector<std::string>& valueOptions,
                                          std::string& error) {
    // argv[0], the program name, is skipped; min guards against argc being 0.
    return Parse(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), switches,
                 valueOptions, error);
}

std::optional<Arguments> Arguments::Parse(const std::vector<std::string>& args,
                                          const std::vector<std::string>& switches,
                                          const std::vector<std::string>& valueOptions,
                                          std::string& error) {
    Arguments parsed;
    std::string firstError;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Plain words, a lone "-", negative numbers and everything after "--" are positional.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-' || LooksNumeric(arg)) {
            parsed.positional_.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            parsed.help_ = true;
            continue;
        }
        if (arg == "--version") {
            parsed.version_ = true;
            continue;
        }
        const size_t equals = arg.find('=');
        // "--type=2" splits into the name "--type" and the value "2"; without '=' the whole
        // argument is the name.
        const std::string name = arg.substr(0, equals);
        // After the first error the remaining options are not checked, but positional arguments,
        // help and version above are still collected.
        if (!firstError.empty()) {
            continue;
        }
        if (Listed(switches, name) && equals == std::string::npos) {
            // A repeated option overwrites the earlier one, so the last value wins.
            parsed.options_[name] = "";
        } else if (Listed(switches, name)) {
            firstError = name + " takes no value";
        } else if (Listed(valueOptions, name)) {
            if (equals != std::string::npos) {
                parsed.options_[name] = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                // The next argument is taken as the value whatever it looks like: "--source
                // --play" gives source the value "--play".
                parsed.options_[name] = args[++i];
            } else {
                firstError = name + " needs a value";
            }
        } else {
            firstError = "unknown option " + name;
        }
    }
    // Help and version win over a wrong command line, as people try them when lost.
    if (!firstError.empty() && !parsed.help_ && !parsed.version_) {
        error = firstError;
        return std::nullopt;
    }
    return parsed;
}

// A switch is stored with the empty string as its value.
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
    // errno is cleared so an ERANGE from strtoll belongs to this call; overflow, an empty text and
    // trailing characters such as "12a" are refused.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text->c_str(), &end, 10);
    if (text->empty() || *end != '\0' || errno != 0) {
        error = name + " needs a whole number, not \"" + *text + "\"";
        return std::nullopt;
    }
    return value;
}

std::optional<long long> Arguments::WholeNumber(const std::string& label, const std::string& text,
                                                long long min, long long max, std::string& error) {
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // With label --type, text 5 and the range 0..3, the message reads: --type is a whole number
    // from 0 to 3, not "5".
    if (text.empty() || *end != '\0' || errno != 0 || value < min || value > max) {
        error = label + " is a whole number " + Range(min, max) + ", not \"" + text + "\"";
        return std::nullopt;
    }
    return value;
}

std::optional<long long> Arguments::Number(const std::string& name, long long min, long long max,
                                           std::string& error) const {
    const auto text = Value(name);
    if (!text) {
        return std::nullopt;
    }
    return WholeNumber(name, *text, min, max, error);
}

std::optional<double> Arguments::Decimal(const std::string& name, double min, double max,
                                         std::string& error) const {
    const auto text = Value(name);
    if (!text) {
        return std::nullopt;
    }
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text->c_str(), &end);
    // isfinite refuses "inf" and "nan", which strtod accepts.
    if (text->empty() || *end != '\0' || errno != 0 || !std::isfinite(value) || value < min ||
        value > max) {
        char range[96];
        std::snprintf(range, sizeof range, " is a number from %g to %g", min, max);
        error = name + range + ", not \"" + *text + "\"";
        return std::nullopt;
    }
    return value;
}

}  // namespace cli
