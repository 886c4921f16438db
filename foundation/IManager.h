// A small manager interface: listeners, per-frame and fixed-step work, disposal.
#pragma once

namespace rpg {

class IManager {
public:
    virtual ~IManager() = default;

    virtual void addEventListener() = 0;
    virtual void removeEventListener() = 0;
    virtual void Update() = 0;
    virtual void FixedUpdate() = 0;
    virtual void Dispose() = 0;
};

} // namespace rpg
