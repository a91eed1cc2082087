package Vornel::SqliteFile;
# Opening an SQLite file by name through DBI, and its online backup.
use strict;
use warnings;
use File::Spec;
use Exporter qw(import);

our @EXPORT_OK = qw(sqlite_source backup_database);

# A DBI data source for the SQLite file $path in which no character of the
# name is read as data-source syntax (";", "=") or as part of a URI ("?",
# "#", "%"): the absolute path goes in a file: URI with every byte beyond
# letters, digits, "/", ".", "_", "~" and "-" percent-encoded. $mode is
# "ro", "rw", or "rwc" to create the file when it is missing.
sub sqlite_source {
    my ($path, $mode) = @_;
    (my $encoded = File::Spec->rel2abs($path)) =~ s{([^A-Za-z0-9/._~-])}{sprintf('%%%02X', ord $1)}ge;
    return "dbi:SQLite:uri=file:$encoded?mode=$mode";
}

# Copies the database $path, as one consistent state, to $copy (a new file)
# through SQLite's online backup, and gives the copy the original's
# permissions. The copy is written with SQLite's own syncs.
sub backup_database {
    my ($path, $copy) = @_;
    require DBI;
    my $dbh = DBI->connect(sqlite_source($path, 'rw'), '', '',
                           { RaiseError => 0, PrintError => 0, AutoCommit => 1 })
        or die "cannot open $path: " . DBI->errstr . "\n";
    unlink $copy;
    my $done = $dbh->sqlite_backup_to_file($copy);
    my $error = $dbh->errstr // $!;
    $dbh->disconnect;
    die "cannot copy $path to $copy: $error\n" unless $done;
    my @info = stat($path);
    chmod($info[2] & 07777, $copy) if @info;
}

1;
