package Vornel::Fingerprint;
# Fingerprints of a run's after-state: one of the design file's bytes and one
# of a dump of every table of the database (SHA-1), so that a later change by
# anyone is noticed before an undo would throw it away.
use strict;
use warnings;
use Cwd qw(abs_path);
use Digest::SHA;
use File::Basename qw(dirname);
use Exporter qw(import);

our @EXPORT_OK = qw(design_fingerprint database_fingerprint);

# The program beside the driver that fingerprints a file fast (XXH64).
my $FINGERPRINT_PROGRAM = dirname(dirname(abs_path(__FILE__))) . '/file_fingerprint';

# The design file's bytes: XXH64 from file_fingerprint, which takes a few
# milliseconds where SHA-1 in Perl takes a tenth of a second a 60 MB file;
# SHA-1 where the program is missing. The kind is part of the value.
sub design_fingerprint {
    my ($path) = @_;
    return 'absent' unless -e $path;
    if (-x $FINGERPRINT_PROGRAM) {
        open(my $out, '-|', $FINGERPRINT_PROGRAM, $path) or die "cannot fingerprint $path: $!\n";
        my $printed = <$out> // '';
        close($out);
        chomp $printed;
        die "cannot fingerprint $path\n" unless $? == 0 && $printed =~ /^xxh64:[0-9a-f]{16}$/;
        return $printed;
    }
    open(my $in, '<:raw', $path) or die "cannot read $path: $!\n";
    my $digest = Digest::SHA->new(1)->addfile($in)->hexdigest;
    close($in);
    return "sha1:$digest";
}

# Every table in name order: its definition, then its rows in rowid order,
# each value with its storage class; reals with all 17 digits, so that no
# change hides in the last places.
sub database_fingerprint {
    my ($path, $source) = @_;
    return 'absent' unless -e $path;
    require DBI;
    my $dbh = DBI->connect($source, '', '', { RaiseError => 1, PrintError => 0, AutoCommit => 1 })
        or die "cannot open $path: " . DBI->errstr . "\n";
    my $digest = Digest::SHA->new(1);
    my $ok = eval {
        my $tables = $dbh->selectall_arrayref(
            q{SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY name});
        for my $table (@$tables) {
            my ($name, $sql) = @$table;
            $digest->add(pack('N/a*', "table $name"), pack('N/a*', $sql // ''));
            (my $quoted = $name) =~ s/"/""/g;
            my @columns = map { $_->[1] } @{ $dbh->selectall_arrayref(qq{PRAGMA table_info("$quoted")}) };
            next unless @columns;
            my $select = join(', ', map { (my $c = $_) =~ s/"/""/g; qq{typeof("$c"), "$c"} } @columns);
            my $rows = eval { $dbh->prepare(qq{SELECT $select FROM "$quoted" ORDER BY rowid}) }
                // $dbh->prepare(qq{SELECT $select FROM "$quoted"});
            $rows->execute;
            while (my $row = $rows->fetchrow_arrayref) {
                for (my $i = 0; $i < @$row; $i += 2) {
                    my ($type, $value) = @$row[$i, $i + 1];
                    $value = sprintf('%.17g', $value) if $type eq 'real';
                    utf8::encode($value) if defined $value && utf8::is_utf8($value);
                    $digest->add(pack('N/a*', $type), pack('N/a*', $value // ''));
                }
            }
        }
        1;
    };
    my $error = $@;
    $dbh->disconnect;
    die "cannot read $path: $error" unless $ok;
    return 'sha1:' . $digest->hexdigest;
}

1;
