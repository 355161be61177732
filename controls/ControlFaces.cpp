#include "ControlFaces.h"

#include "ResourceRegistry.h"

#include <mutex>

void RegisterControlFaces() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (unsigned id :
             {kFaceThumbDisabled, kFaceSpinIdle, kFaceSpinLeft, kFaceSpinActive, kFaceSpinRight}) {
            ResourceRegistry& registry = ResourceRegistry::Instance();
            if (!registry.Lookup(id, u"bitmap", 1) && !registry.Lookup(id, u"bitmap", 0))
                registry.Register(id, u"bitmap", QStringLiteral(":/controls/faces/%1.svg").arg(id));
        }
    });
}
