// The one standard scene.
#include "OrrelanCore/Layout/Scene.h"

namespace ulv {

const Scene& Scene::standard() {
    static const Scene scene;
    return scene;
}

}  // namespace ulv
