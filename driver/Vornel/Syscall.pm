package Vornel::Syscall;
# Numbers of the Linux system calls that Perl has no function for, from the
# system's headers as h2ph made them (syscall.ph, loaded once into main).
use strict;
use warnings;

my %number;

# The number of system call $name, or -1 when the headers do not know it.
sub number {
    my ($name) = @_;
    $number{$name} //= eval {
        package main;
        require 'syscall.ph';
        no strict 'refs';
        &{"main::SYS_$name"}();
    } // -1;
    return $number{$name};
}

1;
