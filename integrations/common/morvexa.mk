# Where the integrations find Morvexa's headers, library and default model;
# included by the PostgreSQL and SQLite Makefiles.
# Without MORVEXA_PREFIX they build against this source tree: include/ and
# build/libmorvexa.so (MORVEXA_LIB_DIR= names another build), with the
# shipped model data/. With MORVEXA_PREFIX (an installed tree,
# `cmake --install build --prefix DIR`) they use DIR/include, DIR/lib and
# DIR/share/morvexa. The library is found through an rpath, so it must stay
# where it is.
COMMON_DIR := $(abspath $(dir $(lastword $(MAKEFILE_LIST))))
SOURCE_ROOT := $(abspath $(COMMON_DIR)/../..)
ifdef MORVEXA_PREFIX
MORVEXA_INCLUDE_DIR ?= $(MORVEXA_PREFIX)/include
MORVEXA_LIB_DIR ?= $(MORVEXA_PREFIX)/lib
MORVEXA_MODEL_DIR ?= $(MORVEXA_PREFIX)/share/morvexa
else
MORVEXA_INCLUDE_DIR ?= $(SOURCE_ROOT)/include
MORVEXA_LIB_DIR ?= $(SOURCE_ROOT)/build
MORVEXA_MODEL_DIR ?= $(SOURCE_ROOT)/data
endif

MORVEXA_CPPFLAGS = -I$(COMMON_DIR) -I$(MORVEXA_INCLUDE_DIR)
MORVEXA_CXXFLAGS = -std=c++17 -fvisibility=hidden -Wextra -Wpedantic -Wshadow
MORVEXA_LDLIBS = -L$(MORVEXA_LIB_DIR) -Wl,-rpath,$(MORVEXA_LIB_DIR) -lmorvexa -lstdc++
