#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarnctl {

// The arguments of one command: positional ones in order, and options. An option is "--name"
// (a switch) or "--name VALUE" when the command declares that it takes a value.
class Arguments {
  public:
    // Parses args; valueOptions names the options that take a value. Returns none and sets
    // error on an unknown option or a missing value.
    static std::optional<Arguments> Parse(const std::vector<std::string>& args,
                                          const std::vector<std::string>& switches,
                                          const std::vector<std::string>& valueOptions,
                                          std::string& error);

    const std::vector<std::string>& Positional() const { return positional_; }
    bool Has(const std::string& name) const { return options_.count(name) > 0; }
    std::optional<std::string> Value(const std::string& name) const;
    // An option's value as a whole number; none when absent; error set when it is not a number.
    std::optional<long long> Number(const std::string& name, std::string& error) const;

  private:
    std::vector<std::string> positional_;
    std::map<std::string, std::string> options_;
};

}  // namespace tarnctl
