#pragma once
// A replaceable message-box service for debug code; the default only logs.
#include <memory>
#include <string>

namespace Tessor {

// A message-box service for debug code.
class IDebugPop {
public:
    virtual ~IDebugPop() = default;
    virtual void Box(const std::string& msg) = 0;
    virtual void PopBox(const std::string& msg) = 0;
};

// The default debug message box: it only logs.
class PopUpBox : public IDebugPop {
public:
    void Box(const std::string& msg) override;
    void PopBox(const std::string& msg) override;
};

// Holds the debug message-box service in use.
class IPopUpBoxMa {
public:
    // The installed service; a PopUpBox is installed when there is none.
    static IDebugPop& I();
    static void SetIPopUpBox(std::shared_ptr<IDebugPop> i);

private:
    static inline std::shared_ptr<IDebugPop> service_;
};

}  // namespace Tessor
