#!/usr/bin/python3
"""Usage: check_windows_resources.py PROGRAM.exe VERSION SOURCE_DIR

What Windows reads from loomledger.exe without running it: its version
(Properties > Details, Task Manager, an installer), as the project's VERSION
in both the texts and the fixed numbers, and the licence's holder from
debian/copyright; its icon, with the images Windows asks for, the largest
as PNG, each the one tools/draw-icons drew into src/windows/loomledger.ico;
and its manifest, run with the invoker's rights, for Windows 10 and 11, and
no Windows settings (code pages, long paths, ...) that would change what the
program does. Debian's python3, for python3-pefile.
"""
import pathlib
import struct
import sys
import xml.etree.ElementTree as ElementTree

import pefile

ICON_SIZES = [16, 24, 32, 48, 256]
PNG_SIGNATURE = b'\x89PNG\r\n\x1a\n'
WINDOWS_10_AND_11 = '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'
SECURITY = '{urn:schemas-microsoft-com:asm.v3}'
COMPATIBILITY = '{urn:schemas-microsoft-com:compatibility.v1}'

failures = []


def expect(condition, message):
    if not condition:
        failures.append(message)


def resources(program, kind):
    """{name: bytes} of every resource of KIND, whatever its language."""
    found = {}
    for entry in program.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id != kind:
            continue
        for named in entry.directory.entries:
            for language in named.directory.entries:
                data = language.data.struct
                found[named.id] = program.get_data(data.OffsetToData, data.Size)
    return found


def version_strings(program):
    strings = {}
    for info in getattr(program, 'FileInfo', []):
        for block in info:
            for table in getattr(block, 'StringTable', []):
                strings.update({key.decode(): value.decode() for key, value in table.entries.items()})
    return strings


def check_version(program, version, holder):
    expect(version_strings(program) == {
        'CompanyName': 'Loomledger Developers',
        'FileDescription': 'Loomledger',
        'FileVersion': version,
        'InternalName': 'loomledger',
        'LegalCopyright': f'Copyright {holder}',
        'OriginalFilename': 'loomledger.exe',
        'ProductName': 'Loomledger',
        'ProductVersion': version,
    }, f'version texts: {version_strings(program)}')
    fixed = program.VS_FIXEDFILEINFO[0] if hasattr(program, 'VS_FIXEDFILEINFO') else None
    expect(fixed is not None, 'no fixed version numbers')
    if fixed is None:
        return
    major, minor, patch = (int(part) for part in version.split('.'))
    numbers = (major << 16 | minor, patch << 16)
    expect((fixed.FileVersionMS, fixed.FileVersionLS) == numbers,
           f'file version numbers {fixed.FileVersionMS:#x} {fixed.FileVersionLS:#x}, not {version}')
    expect((fixed.ProductVersionMS, fixed.ProductVersionLS) == numbers,
           f'product version numbers {fixed.ProductVersionMS:#x} {fixed.ProductVersionLS:#x}, not {version}')


def icon_file_images(path):
    """{size: image bytes} of an .ico file."""
    data = path.read_bytes()
    count = struct.unpack_from('<H', data, 4)[0]
    images = {}
    for index in range(count):
        width, _, _, _, _, _, length, offset = struct.unpack_from('<BBBBHHII', data, 6 + 16 * index)
        images[width or 256] = data[offset:offset + length]
    return images


def check_icon(program, drawn):
    groups = resources(program, pefile.RESOURCE_TYPE['RT_GROUP_ICON'])
    expect(len(groups) == 1, f'{len(groups)} icons, not one')
    if not groups:
        return
    group = next(iter(groups.values()))
    images = resources(program, pefile.RESOURCE_TYPE['RT_ICON'])
    sizes = []
    for index in range(struct.unpack_from('<H', group, 4)[0]):
        width, _, _, _, _, _, _, name = struct.unpack_from('<BBBBHHIH', group, 6 + 14 * index)
        size = width or 256
        sizes.append(size)
        image = images.get(name, b'')
        expect(image.startswith(PNG_SIGNATURE) == (size == 256),
               f'the {size}-pixel image is {"not " if size == 256 else ""}a PNG')
        expect(image == drawn.get(size), f'the {size}-pixel image is not the one drawn')
    expect(sizes == ICON_SIZES, f'icon sizes {sizes}, not {ICON_SIZES}')


def check_manifest(program):
    manifests = resources(program, pefile.RESOURCE_TYPE['RT_MANIFEST'])
    expect(list(manifests) == [1], f'manifests {list(manifests)}, not the program\'s one')
    if 1 not in manifests:
        return
    root = ElementTree.fromstring(manifests[1])
    levels = [(element.get('level'), element.get('uiAccess'))
              for element in root.iter(f'{SECURITY}requestedExecutionLevel')]
    expect(levels == [('asInvoker', 'false')], f'execution levels {levels}, not asInvoker alone')
    systems = [element.get('Id') for element in root.iter(f'{COMPATIBILITY}supportedOS')]
    expect(systems == [WINDOWS_10_AND_11], f'supported systems {systems}, not Windows 10 and 11')
    parts = sorted(child.tag for child in root)
    expect(parts == sorted([f'{SECURITY}trustInfo', f'{COMPATIBILITY}compatibility']),
           f'the manifest states {parts}, not only its rights and systems')


def main():
    program_path, version, source = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
    program = pefile.PE(program_path)
    holder = next(line.removeprefix('Copyright: ')
                  for line in (source / 'debian' / 'copyright').read_text().splitlines()
                  if line.startswith('Copyright: '))
    check_version(program, version, holder)
    check_icon(program, icon_file_images(source / 'src' / 'windows' / 'loomledger.ico'))
    check_manifest(program)
    for failure in failures:
        print(f'{program_path}: {failure}', file=sys.stderr)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
