#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// The arguments of one program or command: positional ones in order, and options. An option is
// "--name" (a switch), "--name VALUE" or "--name=VALUE" when it takes a value; "--" ends the
// options. -h/--help and --version are always known and are noted rather than refused.
class Arguments {
  public:
    // Parses args; valueOptions names the options that take a value. Returns none and sets
    // error (one line naming the option) on an unknown option or a missing value.
    static std::optional<Arguments> Parse(const std::vector<std::string>& args,
                                          const std::vector<std::string>& switches,
                                          const std::vector<std::string>& valueOptions,
                                          std::string& error);
    static std::optional<Arguments> Parse(int argc, char** argv,
                                          const std::vector<std::string>& switches,
                                          const std::vector<std::string>& valueOptions,
                                          std::string& error);
    // Whether args ask for help (-h or --help before a "--").
    static bool AsksHelp(const std::vector<std::string>& args);

    const std::vector<std::string>& Positional() const { return positional_; }
    bool Has(const std::string& name) const { return options_.count(name) > 0; }
    bool HelpAsked() const { return help_; }
    bool VersionAsked() const { return version_; }
    std::optional<std::string> Value(const std::string& name) const;
    // An option's value as a whole number; none when absent; error set when it is not a number.
    std::optional<long long> Number(const std::string& name, std::string& error) const;
    // The same, and error set when the number lies outside min..max.
    std::optional<long long> Number(const std::string& name, long long min, long long max,
                                    std::string& error) const;
    // An option's value as a decimal number within min..max.
    std::optional<double> Decimal(const std::string& name, double min, double max,
                                  std::string& error) const;

    // text as a whole number within min..max; label names it in the message.
    static std::optional<long long> WholeNumber(const std::string& label, const std::string& text,
                                                long long min, long long max, std::string& error);

  private:
    std::vector<std::string> positional_;
    std::map<std::string, std::string> options_;
    bool help_ = false;
    bool version_ = false;
};

}  // namespace cli
