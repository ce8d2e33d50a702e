#include <window/Docking.h>

namespace {

class NoDocking final : public Docking {
public:
    DockMode activeMode() const override { return DockMode::None; }
    void undockExpanding() override {}
    void applyInitialIfNeeded() override {}
    void setSessionActive(bool) override {}
};

} // namespace

Docking& Docking::none() {
    // Holds no state, so one serves every window.
    static NoDocking instance;
    return instance;
}
