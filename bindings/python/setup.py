"""Builds the morvexa package: the extension module through the project's
CMake build (the whole runtime linked in statically) and the shipped model
copied into the package, so `import morvexa` works from anywhere.

    /usr/bin/python3 -m pip install --no-build-isolation bindings/python
"""

import os
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.build_py import build_py

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]  # the source tree: bindings/python -> root


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    """Configures the source tree with MORVEXA_BUILD_PYTHON=ON and builds the
    target morvexa_python alone."""

    def build_extension(self, ext):
        build_dir = Path(self.build_temp).resolve() / "cmake"
        configure = [
            "cmake", "-S", str(ROOT), "-B", str(build_dir),
            "-DCMAKE_BUILD_TYPE=Release",
            "-DMORVEXA_BUILD_PYTHON=ON",
            "-DMORVEXA_BUILD_TESTS=OFF",
            "-DMORVEXA_BUILD_TOOLS=OFF",
            "-DMORVEXA_BUILD_BENCH=OFF",
            "-DPython3_EXECUTABLE=" + sys.executable,
        ]
        if shutil.which("ccache"):
            configure.append("-DCMAKE_CXX_COMPILER_LAUNCHER=ccache")
        subprocess.check_call(configure)
        jobs = os.environ.get("MORVEXA_BUILD_JOBS", "2")
        subprocess.check_call(["cmake", "--build", str(build_dir), "--target", "morvexa_python", "-j", jobs])
        built = sorted((build_dir / "bindings").glob("_morvexa*.so"))
        if not built:
            raise RuntimeError("the build made no _morvexa module in %s" % build_dir)
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[0], target)


class BuildWithModel(build_py):
    """Copies the shipped model (Configure.xml and Data/ of data/) into the
    package as morvexa/model."""

    def run(self):
        super().run()
        source = ROOT / "data"
        target = Path(self.build_lib) / "morvexa" / "model"
        if target.exists():
            shutil.rmtree(target)
        (target / "Data").mkdir(parents=True)
        shutil.copyfile(source / "Configure.xml", target / "Configure.xml")
        for item in sorted((source / "Data").iterdir()):
            if item.is_file():
                shutil.copyfile(item, target / "Data" / item.name)


setup(
    name="morvexa",
    version="0.1.0",
    description="Chinese word segmentation, part-of-speech tagging and keywords",
    packages=["morvexa"],
    ext_modules=[CMakeExtension("morvexa._morvexa")],
    cmdclass={"build_ext": CMakeBuild, "build_py": BuildWithModel},
    python_requires=">=3.9",
    zip_safe=False,
)
