// Methods called as Python builtins with the vector call protocol
// (METH_FASTCALL): the arguments arrive as an array, and no frame of Python
// code or pybind11's dispatcher (which converts and checks every argument
// through its type registry) runs before the method. A call of a line's
// analysis then holds the GIL for little more than building its result.
#ifndef MORVEXA_BINDINGS_FAST_CALL_H
#define MORVEXA_BINDINGS_FAST_CALL_H

#include <Python.h>

#include <cstddef>

namespace morvexa_python {

// The arguments of a method `name(text, mode=None)` (`mode` only when
// `takesMode`), given by position or keyword. Missing mode: nullptr.
// False, with TypeError raised as Python raises it for a def, otherwise.
struct TextAndMode {
    PyObject* text = nullptr;
    PyObject* mode = nullptr;
};
bool ParseTextAndMode(const char* name, bool takesMode, PyObject* const* args, Py_ssize_t nargs,
                      PyObject* kwnames, TextAndMode* out);

// A builtin function that calls `method` with `self` as its first argument
// (as a bound method does), where `self` is a pointer owned by `owner`,
// which the function keeps alive. `method` must outlive the function.
PyObject* BindMethod(PyMethodDef* method, void* self, PyObject* owner);

// The pointer a function made by BindMethod was bound to (its first argument).
void* BoundSelf(PyObject* bound);

}  // namespace morvexa_python

#endif
