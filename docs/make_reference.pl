#!/usr/bin/perl
# make_reference.pl - turns the option reference (docs/options/*.md) into the
# manual pages and the --help texts of the programs, so that each text is
# written once.
#
#   perl docs/make_reference.pl --environment docs/options/environment.md \
#        --man DIR --cpp DIR --perl FILE PAGE.md...
#
# writes DIR/NAME.SECTION (troff, man macros) for every page, DIR/help_texts.h
# and DIR/help_NAME.cpp for the pages of C++ programs, and FILE (the Perl
# module Vornel::Help) with the texts of the Perl programs. A page that breaks
# the rules of docs/options/README.md stops the build with its file and line.
use strict;
use warnings;
use Getopt::Long qw(GetOptions);
use File::Basename qw(basename);

my ($environment_file, $man_dir, $cpp_dir, $perl_file);
GetOptions('environment=s' => \$environment_file, 'man=s' => \$man_dir, 'cpp=s' => \$cpp_dir,
           'perl=s' => \$perl_file)
    and defined $environment_file and defined $man_dir and defined $cpp_dir and defined $perl_file
    and @ARGV
    or die "usage: make_reference.pl --environment FILE --man DIR --cpp DIR --perl FILE PAGE.md...\n";

my $VERSION = '5.6';
my $HELP_WIDTH = 79;
my $HELP_TAG_WIDTH = 24;

# ---- reading a page ---------------------------------------------------------

sub fail_at {
    my ($file, $line, $message) = @_;
    die "$file:$line: $message\n";
}

# Splits the lines of a section into blocks: paragraphs, bullet lists, tables
# and code. Each block is [kind, line number, content].
sub blocks_of {
    my ($file, $lines) = @_;
    my @blocks;
    my $i = 0;
    while ($i < @$lines) {
        my ($number, $text) = @{ $lines->[$i] };
        if ($text =~ /^\s*$/) {
            $i++;
        } elsif ($text =~ /^```/) {
            my @code;
            $i++;
            while ($i < @$lines && $lines->[$i][1] !~ /^```/) {
                push @code, $lines->[$i][1];
                $i++;
            }
            fail_at($file, $number, 'a code block is not closed') if $i >= @$lines;
            $i++;
            push @blocks, ['code', $number, \@code];
        } elsif ($text =~ /^    /) {
            my @code;
            while ($i < @$lines && ($lines->[$i][1] =~ /^    / || $lines->[$i][1] =~ /^\s*$/)) {
                push @code, length($lines->[$i][1]) > 4 ? substr($lines->[$i][1], 4) : "";
                $i++;
            }
            pop @code while @code && $code[-1] =~ /^\s*$/;
            push @blocks, ['code', $number, \@code];
        } elsif ($text =~ /^\|/) {
            my @rows;
            while ($i < @$lines && $lines->[$i][1] =~ /^\|/) {
                push @rows, [$lines->[$i][0], $lines->[$i][1]];
                $i++;
            }
            push @blocks, ['table', $number, table_of($file, \@rows)];
        } elsif ($text =~ /^- /) {
            my @items;
            while ($i < @$lines && $lines->[$i][1] =~ /^(- |  \S)/) {
                if ($lines->[$i][1] =~ /^- (.*)$/) {
                    push @items, $1;
                } else {
                    (my $more = $lines->[$i][1]) =~ s/^\s+//;
                    $items[-1] .= " $more";
                }
                $i++;
            }
            push @blocks, ['list', $number, \@items];
        } else {
            my @words;
            while ($i < @$lines && $lines->[$i][1] !~ /^\s*$/ && $lines->[$i][1] !~ /^(```|    |\||- )/) {
                (my $line = $lines->[$i][1]) =~ s/^\s+|\s+$//g;
                push @words, $line;
                $i++;
            }
            push @blocks, ['paragraph', $number, join(' ', @words)];
        }
    }
    return \@blocks;
}

sub cells_of {
    my ($row) = @_;
    (my $inner = $row) =~ s/^\|\s*|\s*\|\s*$//g;
    # A pipe inside a code span or escaped as \| belongs to the cell.
    my @cells;
    my $cell = '';
    my $in_code = 0;
    for (my $k = 0; $k < length $inner; $k++) {
        my $c = substr($inner, $k, 1);
        if ($c eq '\\' && substr($inner, $k + 1, 1) eq '|') {
            $cell .= '|';
            $k++;
        } elsif ($c eq '`') {
            $in_code = !$in_code;
            $cell .= $c;
        } elsif ($c eq '|' && !$in_code) {
            push @cells, $cell;
            $cell = '';
        } else {
            $cell .= $c;
        }
    }
    push @cells, $cell;
    s/^\s+|\s+$//g for @cells;
    return \@cells;
}

sub table_of {
    my ($file, $rows) = @_;
    fail_at($file, $rows->[0][0], 'a table needs a header and a rule') if @$rows < 2;
    my $head = cells_of($rows->[0][1]);
    fail_at($file, $rows->[1][0], 'the second line of a table is its rule (|---|)')
        unless $rows->[1][1] =~ /^\|[\s:|-]+\|\s*$/;
    my @body;
    for my $row (@$rows[2 .. $#$rows]) {
        my $cells = cells_of($row->[1]);
        fail_at($file, $row->[0], 'a table row has ' . @$cells . ' cells, its header ' . @$head)
            unless @$cells == @$head;
        push @body, $cells;
    }
    return { head => $head, rows => \@body };
}

# The lines of a file, each with its number, line ends removed.
sub numbered_lines_of {
    my ($file) = @_;
    open(my $in, '<:encoding(UTF-8)', $file) or die "$file: cannot read: $!\n";
    my @lines;
    while (my $line = <$in>) {
        $line =~ s/\r?\n$//;
        push @lines, [$., $line];
    }
    close($in);
    return @lines;
}

# A page: its name, section, summary, language of its program and sections.
# Sections keep their order; the options and commands sections hold groups of
# entries, each entry a heading (the spelling in backticks) and blocks.
sub read_page {
    my ($file) = @_;
    my @lines = numbered_lines_of($file);
    my $title = shift @lines // fail_at($file, 1, 'the page is empty');
    $title->[1] =~ /^# (\S+)\((\d)\) - (.+)$/
        or fail_at($file, 1, 'the first line must be "# NAME(SECTION) - summary"');
    my %page = (file => $file, name => $1, section => $2, summary => $3, language => 'c++',
                sections => [], environment => 'own');
    my ($section, $group, $entry);
    for my $line (@lines) {
        my ($number, $text) = @$line;
        if ($text =~ /^<!-- help: (c\+\+|perl) -->$/) {
            $page{language} = $1;
        } elsif ($text =~ /^<!-- environment: (all|own) -->$/) {
            $page{environment} = $1;
        } elsif ($text =~ /^## (.+)$/) {
            $section = { title => $1, line => $number, lines => [], groups => [] };
            push @{ $page{sections} }, $section;
            undef $group;
            undef $entry;
        } elsif ($text =~ /^### (.+)$/) {
            my $heading = $1;
            fail_at($file, $number, 'a ### heading outside a section') unless $section;
            # An entry: one code span, or several separated by commas.
            if ($heading =~ /^`[^`]+`(?:, `[^`]+`)*$/) {
                if (!$group) {
                    $group = { title => undef, entries => [] };
                    push @{ $section->{groups} }, $group;
                }
                (my $spelling = $heading) =~ s/`//g;
                $entry = { spelling => $spelling, heading => $heading, line => $number, lines => [] };
                push @{ $group->{entries} }, $entry;
            } else {
                $group = { title => $heading, entries => [] };
                push @{ $section->{groups} }, $group;
                undef $entry;
            }
        } elsif ($text =~ /^#/) {
            fail_at($file, $number, 'only #, ## and ### headings are known');
        } elsif ($entry) {
            push @{ $entry->{lines} }, $line;
        } elsif ($section) {
            fail_at($file, $number, 'text between a group heading and its first entry')
                if $group && $text !~ /^\s*$/;
            push @{ $section->{lines} }, $line;
        } elsif ($text !~ /^\s*$/) {
            fail_at($file, $number, 'text before the first ## section');
        }
    }
    for my $s (@{ $page{sections} }) {
        $s->{blocks} = blocks_of($file, $s->{lines});
        for my $g (@{ $s->{groups} }) {
            for my $e (@{ $g->{entries} }) {
                $e->{blocks} = blocks_of($file, $e->{lines});
                check_entry($file, $e);
            }
        }
    }
    my ($synopsis) = grep { $_->{title} eq 'Synopsis' } @{ $page{sections} };
    fail_at($file, 1, 'a page needs a "## Synopsis" section') unless $synopsis;
    my @code = grep { $_->[0] eq 'code' } @{ $synopsis->{blocks} };
    fail_at($file, $synopsis->{line}, 'the synopsis is one code block') unless @code == 1;
    $page{synopsis} = $code[0][2];
    check_exit_status($file, \%page);
    return \%page;
}

# Every program says how it ends: a table of its exit statuses, each first
# cell a status, a list (`9, 11, 12`), a range (`9 to 12`) or a sum with a
# signal number (`128 + N`), so that the reference test can read it.
sub check_exit_status {
    my ($file, $page) = @_;
    my ($section) = grep { $_->{title} eq 'Exit status' } @{ $page->{sections} };
    fail_at($file, 1, 'a page needs a "## Exit status" section') unless $section;
    my @tables = grep { $_->[0] eq 'table' } @{ $section->{blocks} };
    my $head = @tables ? $tables[0][2]{head} : [];
    fail_at($file, $section->{line}, 'the exit status section begins with a table | status | meaning |')
        unless @tables == 1 && $tables[0] == $section->{blocks}[0] && @$head == 2
               && $head->[0] eq 'status' && $head->[1] eq 'meaning';
    my $item = qr/\d+(?: to \d+| \+ [A-Z])?/;
    for my $k (0 .. $#{ $tables[0][2]{rows} }) {
        my ($status) = @{ $tables[0][2]{rows}[$k] };
        # The rule and the header come first.
        fail_at($file, $tables[0][1] + 2 + $k, "\"$status\" is not a status, a list or a range of statuses")
            unless $status =~ /^$item(?:, $item)*$/;
    }
}

# Every entry says what it does in its first paragraph and shows an example.
sub check_entry {
    my ($file, $entry) = @_;
    my $first = $entry->{blocks}[0];
    fail_at($file, $entry->{line}, "$entry->{spelling}: begin with a paragraph that says what it does")
        unless $first && $first->[0] eq 'paragraph';
    fail_at($file, $entry->{line}, "$entry->{spelling}: give an example (a paragraph \"Example: ...\")")
        unless grep { $_->[0] eq 'paragraph' && $_->[2] =~ /^Examples?:/ } @{ $entry->{blocks} };
}

# ---- the environment table ----------------------------------------------------

sub read_environment {
    my ($file) = @_;
    my $page = read_environment_page($file);
    my @rows;
    for my $row (@{ $page->{rows} }) {
        my %cell;
        @cell{ @{ $page->{head} } } = @$row;
        for my $column ('variable', 'set by', 'read by', 'meaning') {
            die "$file: the table needs a column \"$column\"\n" unless exists $cell{$column};
        }
        my %readers = map { $_ => 1 } grep { $_ ne '' && $_ ne '-' } split /\s*,\s*/, $cell{'read by'};
        push @rows, { %cell, readers => \%readers };
    }
    return \@rows;
}

sub read_environment_page {
    my ($file) = @_;
    my @lines = numbered_lines_of($file);
    my @tables = grep { $_->[0] eq 'table' } @{ blocks_of($file, \@lines) };
    die "$file: one table of the environment variables expected\n" unless @tables == 1;
    return $tables[0][2];
}

# ---- troff ----------------------------------------------------------------------

my %TROFF_CHARACTER = ("\x{00D7}" => '\(mu', "\x{2013}" => '\(en', "\x{2014}" => '\(em',
                       "\x{2264}" => '\(<=', "\x{2265}" => '\(>=', "\x{00B0}" => '\(de',
                       "\x{2212}" => '\-', "\x{2192}" => '\(->', "\x{2019}" => "'");

sub troff_plain {
    my ($text, $where) = @_;
    $text =~ s/\\/\\e/g;
    $text =~ s/([^\x00-\x7F])/$TROFF_CHARACTER{$1} \/\/ die "$where: no troff name for the character $1\n"/ge;
    return $text;
}

sub troff_code {
    my ($text, $where) = @_;
    $text = troff_plain($text, $where);
    $text =~ s/-/\\-/g;
    return $text;
}

# Inline markdown: `code` in bold, **bold**, *italic*, [text](link) as text.
sub troff_inline {
    my ($text, $where) = @_;
    my $out = '';
    for my $part (split /(`[^`]*`)/, $text) {
        if ($part =~ /^`(.*)`$/) {
            $out .= '\fB' . troff_code($1, $where) . '\fR';
            next;
        }
        $part =~ s/\[([^\]]+)\]\([^)]+\)/$1/g;
        $part = troff_plain($part, $where);
        $part =~ s/\*\*([^*]+)\*\*/\\fB$1\\fR/g;
        $part =~ s/(?<![\w*])\*([^*\s][^*]*)\*(?![\w*])/\\fI$1\\fR/g;
        $out .= $part;
    }
    return $out;
}

# A text line that troff must not read as a request.
sub troff_line {
    my ($line) = @_;
    return $line =~ /^[.']/ ? "\\&$line" : $line;
}

# A table: the first column tags each row; the second is its text, and every
# further column not empty is added as "Heading: cell".
sub troff_table {
    my ($table, $where) = @_;
    my @head = @{ $table->{head} };
    my @out;
    for my $row (@{ $table->{rows} }) {
        my @cells = @$row;
        my $text = troff_inline($cells[1] // '', $where);
        for my $k (2 .. $#cells) {
            next if $cells[$k] eq '' || $cells[$k] eq '-';
            $text .= '. ' if $text ne '' && $text !~ /[.:]$/;
            $text .= ucfirst($head[$k]) . ': ' . troff_inline($cells[$k], $where);
        }
        push @out, '.TP', troff_line(troff_inline($cells[0], $where)), troff_line($text);
    }
    return @out;
}

# Blocks at the level of a section (`first` opens with .PP) or inside an
# entry (.IP keeps the entry's indent).
sub troff_blocks {
    my ($blocks, $where, $inside_entry) = @_;
    my @out;
    my $paragraph = $inside_entry ? '.IP' : '.PP';
    for my $block (@$blocks) {
        my ($kind, $line, $content) = @$block;
        my $at = "$where:$line";
        if ($kind eq 'paragraph') {
            push @out, $paragraph, troff_line(troff_inline($content, $at));
        } elsif ($kind eq 'list') {
            push @out, '.RS' if $inside_entry;
            push @out, '.IP \(bu 2', troff_line(troff_inline($_, $at)) for @$content;
            push @out, '.RE' if $inside_entry;
        } elsif ($kind eq 'code') {
            push @out, $paragraph if $inside_entry;
            push @out, '.RS 4' unless $inside_entry;
            push @out, '.PP' unless $inside_entry;
            push @out, '.nf', (map { troff_line(troff_code($_, $at)) } @$content), '.fi';
            push @out, '.RE' unless $inside_entry;
        } elsif ($kind eq 'table') {
            push @out, '.RS' if $inside_entry;
            push @out, troff_table($content, $at);
            push @out, '.RE' if $inside_entry;
        }
    }
    return @out;
}

sub environment_rows_of {
    my ($page, $environment) = @_;
    return @$environment if $page->{environment} eq 'all';
    return grep { $_->{readers}{ $page->{name} } } @$environment;
}

sub man_page {
    my ($page, $environment) = @_;
    my $file = $page->{file};
    my @out = (
        ".\\\" Made by docs/make_reference.pl from $file: edit that file, not this one.",
        '.TH ' . uc(troff_code($page->{name}, $file)) . " $page->{section} \"\" \"vornel $VERSION\" \"vornel manual\"",
        '.SH NAME',
        troff_code($page->{name}, $file) . ' \- ' . troff_inline($page->{summary}, $file),
    );
    my $environment_done = 0;
    for my $section (@{ $page->{sections} }) {
        my $where = $file;
        push @out, '.SH ' . uc(troff_plain($section->{title}, $where));
        if ($section->{title} eq 'Synopsis') {
            push @out, '.nf';
            for my $line (@{ $page->{synopsis} }) {
                my ($program, $rest) = $line =~ /^(\S+)(.*)$/;
                push @out, troff_line('\fB' . troff_code($program, $where) . '\fR' . troff_code($rest, $where));
            }
            push @out, '.fi';
            next;
        }
        push @out, troff_blocks($section->{blocks}, $where, 0);
        for my $group (@{ $section->{groups} }) {
            push @out, '.SS ' . troff_plain($group->{title}, $where) if defined $group->{title};
            for my $entry (@{ $group->{entries} }) {
                push @out, '.TP', troff_line(troff_inline($entry->{heading}, $where));
                my @body = troff_blocks($entry->{blocks}, $where, 1);
                shift @body;    # the first paragraph follows the tag directly
                push @out, @body;
            }
        }
        if ($section->{title} eq 'Environment') {
            push @out, environment_troff($page, $environment);
            $environment_done = 1;
        }
    }
    if (!$environment_done) {
        my @rows = environment_rows_of($page, $environment);
        push @out, '.SH ENVIRONMENT', environment_troff($page, $environment) if @rows;
    }
    return join("\n", @out) . "\n";
}

sub environment_troff {
    my ($page, $environment) = @_;
    my @out;
    for my $row (environment_rows_of($page, $environment)) {
        my $where = "$environment_file ($row->{variable})";
        my $text = troff_inline($row->{meaning}, $where);
        $text .= ' Set by ' . troff_inline($row->{'set by'}, $where) . '.'
            if $row->{'set by'} ne '' && $row->{'set by'} ne '-';
        # A variable no tool reads says so rather than "Read by ."
        $text .= (%{ $row->{readers} }
                  ? ' Read by ' . troff_inline(join(', ', sort keys %{ $row->{readers} }), $where) . '.'
                  : ' Read by no tool of this chain.')
            if $page->{environment} eq 'all';
        push @out, '.TP', troff_line(troff_inline($row->{variable}, $where)), troff_line($text);
    }
    return @out;
}

# ---- plain text for --help ------------------------------------------------------

sub plain_inline {
    my ($text) = @_;
    $text =~ s/\[([^\]]+)\]\([^)]+\)/$1/g;
    $text =~ s/`([^`]*)`/$1/g;
    $text =~ s/\*\*([^*]+)\*\*/$1/g;
    $text =~ s/(?<![\w*])\*([^*\s][^*]*)\*(?![\w*])/$1/g;
    return $text;
}

sub first_sentence {
    my ($text) = @_;
    $text = plain_inline($text);
    return $text =~ /^(.*?\.)(\s|$)/ ? $1 : $text;
}

# Words of `text` in lines of at most $HELP_WIDTH columns, each begun by
# `indent`; the first line goes after `first` when it fits.
sub wrap {
    my ($first, $indent, $text) = @_;
    my @lines;
    my $line = $first;
    for my $word (split ' ', $text) {
        if (length($line) + 1 + length($word) > $HELP_WIDTH && $line =~ /\S/ && length($line) > length($indent)) {
            push @lines, $line;
            $line = $indent;
        }
        $line .= ($line =~ /\S$/ ? ' ' : '') . $word;
    }
    push @lines, $line if $line =~ /\S/;
    return @lines;
}

sub help_text {
    my ($page, $environment) = @_;
    my @synopsis = @{ $page->{synopsis} };
    my @out = ('Usage: ' . shift(@synopsis));
    push @out, "  or:  $_" for @synopsis;
    push @out, ucfirst($page->{summary}) . '.';
    for my $section (grep { @{ $_->{groups} } } @{ $page->{sections} }) {
        push @out, '', "$section->{title}:";
        for my $group (@{ $section->{groups} }) {
            push @out, " $group->{title}:" if defined $group->{title};
            for my $entry (@{ $group->{entries} }) {
                my $tag = '  ' . $entry->{spelling};
                my $summary = first_sentence($entry->{blocks}[0][2]);
                my $indent = ' ' x $HELP_TAG_WIDTH;
                if (length($tag) >= $HELP_TAG_WIDTH - 1) {
                    push @out, $tag;
                    push @out, wrap($indent, $indent, $summary);
                } else {
                    push @out, wrap($tag . ' ' x ($HELP_TAG_WIDTH - length $tag), $indent, $summary);
                }
            }
        }
    }
    my @variables = map { plain_inline($_->{variable}) } environment_rows_of($page, $environment);
    push @out, '', wrap('Environment:', '  ', join(', ', @variables)) if @variables;
    push @out, '', "Every option's fields, units, ranges and an example: man $page->{section} $page->{name}";
    return join("\n", @out) . "\n";
}

# The synopsis as a usage message for a command-line error.
sub usage_text {
    my ($page) = @_;
    my @synopsis = @{ $page->{synopsis} };
    return join('', 'usage: ' . shift(@synopsis) . "\n", map { "       $_\n" } @synopsis);
}

# ---- writing ----------------------------------------------------------------------

sub write_file {
    my ($path, $text) = @_;
    # Unchanged outputs keep their time, so that nothing rebuilds for nothing.
    if (open(my $old, '<:encoding(UTF-8)', $path)) {
        local $/;
        my $same = <$old> eq $text;
        close($old);
        return if $same;
    }
    open(my $out, '>:encoding(UTF-8)', "$path.new") or die "$path: cannot write: $!\n";
    print {$out} $text or die "$path: cannot write: $!\n";
    close($out) or die "$path: cannot write: $!\n";
    rename("$path.new", $path) or die "$path: cannot write: $!\n";
}

sub identifier {
    my ($name) = @_;
    return join('', map { ucfirst lc } grep { $_ ne '' } split /[^A-Za-z0-9]+/, $name);
}

sub cpp_string {
    my ($text) = @_;
    die "a help text holds the end of its raw string\n" if $text =~ /\)help"/;
    return "R\"help($text)help\"";
}

my $environment = read_environment($environment_file);
my @pages = map { read_page($_) } @ARGV;
my %seen;
for my $page (@pages) {
    die "$page->{file}: a second page for $page->{name}\n" if $seen{ $page->{name} }++;
}

my @declarations;
for my $page (@pages) {
    write_file("$man_dir/$page->{name}.$page->{section}", man_page($page, $environment));
    next unless $page->{language} eq 'c++';
    my $id = identifier($page->{name});
    push @declarations, "// $page->{name}: " . plain_inline($page->{summary}) . '.',
        "extern const std::string_view k${id}Help;", "extern const std::string_view k${id}Usage;";
    write_file("$cpp_dir/help_$page->{name}.cpp", join("\n",
        "// Made by docs/make_reference.pl from $page->{file}: edit that file, not this one.",
        '#include "help/help_texts.h"', '', 'namespace vornel::help {', '',
        "const std::string_view k${id}Help = " . cpp_string(help_text($page, $environment)) . ';',
        "const std::string_view k${id}Usage = " . cpp_string(usage_text($page)) . ';', '',
        '}  // namespace vornel::help', ''));
}
write_file("$cpp_dir/help_texts.h", join("\n",
    '// The --help text and the usage lines of each program, made by',
    '// docs/make_reference.pl from docs/options/NAME.md.', '#pragma once', '',
    '#include <string_view>', '', 'namespace vornel::help {', '', @declarations, '',
    '}  // namespace vornel::help', ''));

my @perl_pages = grep { $_->{language} eq 'perl' } @pages;
write_file($perl_file, join("\n",
    "# Made by docs/make_reference.pl from docs/options: edit those files, not this one.",
    'package Vornel::Help;', 'use strict;', 'use warnings;', '',
    '# The --help text of each Perl program of the tool chain, by its name.', 'my %TEXT = (',
    (map { my $t = help_text($_, $environment); "    '$_->{name}' => <<'END_OF_HELP'," , $t . 'END_OF_HELP' } @perl_pages),
    ');', '', 'sub text {', '    my ($program) = @_;', '    return $TEXT{$program};', '}', '', '1;', ''));
