#pragma once

/// The match-three session's automation: `start-level N`, `swap X1 Y1 X2 Y2` and `swap best`,
/// `app-pause on|off`, `wait-until mode=NAME` ("NA": no session) and `dump session`.
class SessionScript {
public:
    static void Install();
};
