// The drawing manager: the user's drawings of every symbol, loaded once after the login and
// saved at exit. The drawing tools are not part of the program yet, so there is nothing to
// load or save; the calls are counted so that the start-up and shut-down order can be checked.
#pragma once

class XDrawManager {
public:
    bool Load();
    bool Save();
    int LoadCount() const { return m_loads; }
    int SaveCount() const { return m_saves; }

private:
    int m_loads = 0;
    int m_saves = 0;
};
