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


def stubbed_members(name):
    """The members a stubbed class has, its stubbed bases' included."""
    members = {}
    for base in STUBBED[name].bases:
        if isinstance(base, ast.Name) and base.id in STUBBED:
            members.update(stubbed_members(base.id))
    members.update({node.name: node for node in STUBBED[name].body if isinstance(node, ast.FunctionDef)})
    return members


@pytest.mark.parametrize("name", ["Analysis", "Histories", "FollowUpdate"])
def test_the_stubs_name_every_member_and_argument(name):
    members = stubbed_members(name)
    cls = getattr(qtv, name)
    assert set(members) == {member for member in dir(cls) if not member.startswith("_")}
    for member, node in members.items():
        assert getattr(cls, member).__doc__, member
        if not any(isinstance(d, ast.Name) and d.id == "property" for d in node.decorator_list):
            assert [a.arg for a in node.args.args] == documented_arguments(getattr(cls, member)), member


@pytest.mark.parametrize("name", ["open", "follow"])
def test_functions_are_stubbed_with_their_arguments(name):
    assert [a.arg for a in STUBBED[name].args.args] == documented_arguments(getattr(qtv, name))
    assert STUBBED[name].args.args[0].arg == "workdir"


def test_follow_is_an_iterator_of_updates():
    assert {"__iter__", "__next__"} <= {node.name for node in STUBBED["Follow"].body}
    assert hasattr(qtv.Follow, "__iter__") and hasattr(qtv.Follow, "__next__")
    assert issubclass(qtv.FollowUpdate, qtv.Histories)
