#pragma once

/// The board's automation: the `board` command (it drives the "Board" bench scene), `dump board`,
/// `dump level` and `wait-until board=none|building|moving|settled` (these on any board).
class BoardScript {
public:
    static void Install();
};
