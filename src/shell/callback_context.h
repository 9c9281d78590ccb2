// The contexts that GLib and WebKit carry to our callbacks as a bare pointer, owned so
// that each is freed exactly once and never reached after.
//
// A callback that runs once (an asynchronous call's answer, a dialog's one response, the
// last signal of an object) gets its context handed over and takes it back as its first
// step: from then on a unique_ptr holds it, freed on every path out of the callback and
// by nothing else. A source or a handler that may run more than once gets GLib's destroy
// notify instead, which frees the context when the source or the handler goes.
//
// Threading: the UI thread, where every callback of the shell runs; nothing here is shared.
#pragma once

#include <glib-object.h>

#include <memory>

// Gives `context` to a callback that runs once; pass the result as the callback's data.
template <typename T>
[[nodiscard]] gpointer hand_over(std::unique_ptr<T> context) {
  return context.release();
}

// The first step of that callback: the context it was handed, owned from here on.
template <typename T>
[[nodiscard]] std::unique_ptr<T> take_back(gpointer data) {
  return std::unique_ptr<T>(static_cast<T*>(data));
}

// GLib's destroy notify for a context handed over to a source (g_idle_add_full), to
// g_object_set_data_full or to g_bytes_new_with_free_func.
template <typename T>
void free_context(gpointer data) {
  delete static_cast<T*>(data);
}

// The same for a signal handler's context (g_signal_connect_data): freed when the
// handler is disconnected, or its object finalized.
template <typename T>
void free_handler_context(gpointer data, GClosure*) {
  delete static_cast<T*>(data);
}
