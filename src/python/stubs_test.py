"""The type stubs name what the module has, so completion in an editor cannot drift from it."""
import ast
import pathlib
import re

import pytest

import qtv

STUBS = ast.parse((pathlib.Path(__file__).parent / "qtv.pyi").read_text())
STUBBED = {node.name: node for node in STUBS.body if isinstance(node, (ast.ClassDef, ast.FunctionDef))}


def documented_arguments(function):
    """The argument names of the signature pybind11 puts first in a docstring."""
    signature = function.__doc__.strip().splitlines()[0]
    return re.findall(r"(\w+): ", signature[signature.index("(") + 1:signature.rindex(")")])


def test_the_stubs_name_every_public_name_of_the_module():
    assert set(STUBBED) == {name for name in dir(qtv) if not name.startswith("_")}


@pytest.mark.parametrize("name", ["Analysis", "Histories"])
def test_the_stubs_name_every_member_and_argument(name):
    members = {node.name: node for node in STUBBED[name].body if isinstance(node, ast.FunctionDef)}
    cls = getattr(qtv, name)
    assert set(members) == {member for member in dir(cls) if not member.startswith("_")}
    for member, node in members.items():
        assert getattr(cls, member).__doc__, member
        if not any(isinstance(d, ast.Name) and d.id == "property" for d in node.decorator_list):
            assert [a.arg for a in node.args.args] == documented_arguments(getattr(cls, member)), member


def test_open_is_stubbed_with_its_argument():
    assert [a.arg for a in STUBBED["open"].args.args] == documented_arguments(qtv.open) == ["workdir"]
