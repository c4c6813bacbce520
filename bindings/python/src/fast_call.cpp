/*
 * Lets builtin functions called with the vector call protocol take text and mode arguments and
 * carry a C++ pointer as their first argument. BindMethod wraps that pointer in a named capsule
 * whose context holds a reference to the owner object. ReleaseOwner drops that reference when the
 * capsule is destroyed. The function made holds the capsule as its self, and BoundSelf reads the
 * pointer back by the capsule's name.
 */
#include "fast_call.h"

namespace morvexa_python {
namespace {

constexpr const char* kBoundName = "morvexa.bound_self";

// Lets go of the owner when the capsule (and so the function) goes.
void ReleaseOwner(PyObject* capsule) { Py_XDECREF(static_cast<PyObject*>(PyCapsule_GetContext(capsule))); }

}  // namespace

bool ParseTextAndMode(const char* name, bool takesMode, PyObject* const* args, Py_ssize_t nargs,
                      PyObject* kwnames, TextAndMode* out) {
    const Py_ssize_t most = takesMode ? 2 : 1;
    if (nargs > most) {
        PyErr_Format(PyExc_TypeError, "%s() takes at most %zd arguments (%zd given)", name, most, nargs);
        return false;
    }
    // Positional arguments fill the slots first; a keyword may then fill only an empty slot, so
    // cut("a", text="b") fails as a duplicate.
    PyObject* given[2] = {nargs > 0 ? args[0] : nullptr, nargs > 1 ? args[1] : nullptr};
    const Py_ssize_t keywords = kwnames == nullptr ? 0 : PyTuple_GET_SIZE(kwnames);
    for (Py_ssize_t i = 0; i < keywords; ++i) {
        PyObject* keyword = PyTuple_GET_ITEM(kwnames, i);
        int slot = -1;
        if (PyUnicode_CompareWithASCIIString(keyword, "text") == 0) {
            slot = 0;
        } else if (takesMode && PyUnicode_CompareWithASCIIString(keyword, "mode") == 0) {
            slot = 1;
        } else {
            PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", name, keyword);
            return false;
        }
        if (given[slot] != nullptr) {
            PyErr_Format(PyExc_TypeError, "%s() got multiple values for argument '%U'", name, keyword);
            return false;
        }
        // The keyword values follow the positional ones in args, so keyword i's value sits at
        // nargs + i.
        given[slot] = args[nargs + i];
    }
    if (given[0] == nullptr) {
        PyErr_Format(PyExc_TypeError, "%s() missing required argument 'text'", name);
        return false;
    }
    out->text = given[0];
    out->mode = given[1];
    return true;
}

PyObject* BindMethod(PyMethodDef* method, void* self, PyObject* owner) {
    PyObject* capsule = PyCapsule_New(self, kBoundName, ReleaseOwner);
    if (capsule == nullptr) return nullptr;
    Py_INCREF(owner);
    // If setting the context fails it stays unset, so the capsule's destructor releases nothing
    // and the owner reference is dropped here by hand.
    if (PyCapsule_SetContext(capsule, owner) != 0) {
        Py_DECREF(owner);
        Py_DECREF(capsule);
        return nullptr;
    }
    PyObject* bound = PyCFunction_NewEx(method, capsule, nullptr);
    Py_DECREF(capsule);  // the function holds it
    return bound;
}

// Reads the pointer only from a capsule carrying kBoundName.
void* BoundSelf(PyObject* bound) { return PyCapsule_GetPointer(bound, kBoundName); }

}  // namespace morvexa_python
