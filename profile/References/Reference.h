#pragma once

#include <string>
#include <string_view>
#include <vector>

/// Named integer values of the player's state, for labels, item masks and store conditions:
/// "ExtraLifes", "HasLife", "TimeIsKnown", "UnlimitedLifesSpan". Each is computed from the
/// profile that is `CurrentUser::main()` at the time of the call, so a profile replaced by
/// "Clear Data" is never read again.
class Reference {
public:
    /// The value of the named reference; 0 for an unknown name (which is not added) or when no
    /// profile is loaded.
    static int Get(std::string_view key);
    /// The names, sorted alphabetically.
    static const std::vector<std::string>& Keys();
};
