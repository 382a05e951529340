// ESC msi on the picture store.
#include "client/navigation/navigation_commands.h"

#include "client/protocol/replies.h"

namespace veslink::navigation_commands {

void install(GuiRoutes& routes, PictureStore& pictures) {
  PictureStore* store = &pictures;
  routes[GuiCommandId::StorePicture] = [store](const GuiCall& call) {
    const PushedImage image = parse_pushed_image(call.string.value_or(""));
    if (call.params.F & 1) {
      if (image.name.empty()) {
        call.replies.no_result();
      } else {
        call.replies.number_result(store->query_image(image.name, call.params.D) ? 1 : 0);
      }
      return;
    }
    // Only text and data items carry an image; a file item stores nothing.
    if (image.data) store->store_image(image.name, call.params.D, *image.data);
  };
}

}  // namespace veslink::navigation_commands
